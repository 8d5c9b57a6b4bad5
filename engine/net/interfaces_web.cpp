// In a browser the page's online state stands in for the interfaces and routes. The runner on
// Node asks the machine's interfaces, as the desktop build does.
#include <emscripten/emscripten.h>

#include "engine/net/reachability.h"

namespace engine {

bool InterfacesReachable() {
  return EM_ASM_INT({
           if (typeof window != 'undefined') return navigator.onLine ? 1 : 0;
           if (typeof process == 'object' && typeof require == 'function') {
             const all = require('os').networkInterfaces();
             for (const name in all)
               for (const a of all[name])
                 if (!a.internal) return 1;
           }
           return 0;
         }) != 0;
}

}  // namespace engine
