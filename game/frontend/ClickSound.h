#pragma once
// The button click: the sound manager's click clip on its effects source.
namespace game {
void PlayClick();
}
