#pragma once
// The global privileges of an account as the accounts window shows them: one column of the
// `mysql`.`user` table each, with the check box's caption and the privilege that GRANT and
// REVOKE name. The grant privilege is the GRANT OPTION.
#include <QString>
#include <QStringList>
#include <vector>

struct TPrivilegeColumn {
  QString column;     // "Select_priv"
  QString caption;    // "Select privilege"
  QString privilege;  // "SELECT"
};

// The 21 privilege columns in the window's order.
const std::vector<TPrivilegeColumn>& PrivilegeColumns();
inline const QString kGrantColumn = QStringLiteral("Grant_priv");

// The privilege check boxes of the New user dialog, in order; their captions are the
// privilege names written into the GRANT.
const QStringList& NewUserPrivileges();
