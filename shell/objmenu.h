// The object menu (open or launch, properties, delete) and deleting an object, with the
// confirmation and the rules that keep folders whole.
#pragma once

#include <cstdint>

// Shows the menu of object n of the active folder beside it and does what is chosen. 0.
int16_t objmenu(int16_t n);
// Deletes object n of the active folder (a closed folder holding no folders takes its file
// with it). 0.
int16_t delobj(int16_t n);
