#pragma once
// A settings store of the test's own (TempSettings), a scripted prompter, and the keyring
// switched off (tests that want the real keyring switch it on); keyring entries go under a
// service name of this test program.
#include "app/Settings.h"
#include "app/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "support/TempSettings.h"
#include "tree/PasswordStore.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

class RegistryFixture : public ::testing::Test {
protected:
  void SetUp() override {
    TPasswordStore::setKeyringEnabled(false);
    TPasswordStore::setServiceName(QStringLiteral("trellisa-test-%1").arg(QCoreApplication::applicationPid()));
    TPasswordStore::resetFallbackNotice();
    Settings().Idiotic = 0;
  }
  void TearDown() override { TPasswordStore::setKeyringEnabled(true); }

  // Reads the store from its file again, as a new run of the program would.
  void reloadStore() { settings.reload(); }

  TempSettings settings;
  ScriptedPrompter prompter;
};
