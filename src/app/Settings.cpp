/*
 * Gives the one TSettings instance, built on first call.
 */
#include "app/Settings.h"

TSettings& Settings() {
  static TSettings settings;
  return settings;
}
