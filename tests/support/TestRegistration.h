#pragma once
// Registers the test server in the settings store the way a user would through "Add server",
// password remembered, for tests that start a whole main window.
#include <gtest/gtest.h>

#include "support/TestServer.h"
#include "tree/ServerRegistry.h"
#include "tree/TreeModel.h"

inline void RegisterTestServer(const QString& caption = QStringLiteral("local")) {
  const TestServer& ts = TestServer::get();
  TServerValues v;
  v.HostName = caption;
  v.HostIP = ts.host;
  v.HostPort = QString::number(ts.port);
  v.HostUser = ts.user;
  v.HostPass = ts.password;
  v.RememberPass = true;
  TTreeModel scratch;
  ASSERT_EQ(AddServerRegistration(scratch, v), TAddServerResult::Added);
}
