#pragma once
// The desktop player's attract mode: after some idle seconds on the main menu the autopilot plays
// a mission level as a demo; the player's next key, click or button brings the main menu back.
// The demo plays on a throw-away in-memory store (the saved progress, coins and unlocks are not
// touched: the file is closed meanwhile and reopened afterwards) and shows no ads.
namespace app {

class AttractMode {
 public:
  // `idleSeconds` <= 0 turns it off.
  explicit AttractMode(float idleSeconds) : idleSeconds_(idleSeconds) {}
  ~AttractMode();

  // Once a frame, after the engine's tick, with the real frame time.
  void Update(float realSeconds);
  // The player did something: `press` for a key, click or button (which ends a demo and is
  // taken by it), otherwise a pointer move (which only counts as not idle). True when taken.
  bool OnInput(bool press);

  // The player is closing: a demo's store is set aside and the saved one reopened.
  void End();

  bool playing() const { return playing_; }
  float idle() const { return idle_; }

 private:
  bool OnMainMenu() const;
  void Start();
  void Stop(bool toMenu = true);

  float idleSeconds_;
  float idle_ = 0;
  bool playing_ = false;
  bool pointerWasInUse_ = true;
  float ended_ = -1;  // seconds since the demo level ended; -1 while it plays
  float played_ = 0;
  int demos_ = 0;
};

// Seconds on the main menu before a demo starts (setting "attract.idle_seconds").
float AttractIdleSeconds();

}  // namespace app
