/*
 * Runs TRoutineCreate against a test database with three ordered triggers on t, a primary-keyed
 * table once, and a procedure p created with a definer, invoker security, a comment and an
 * ANSI_QUOTES mode. The helper run() builds a creator for that database, records every SQL window
 * the creator asks for in opened, and returns Run's result. The tests cover statement splitting
 * with the USE sent first, and the prompt before replacing an existing object. They also cover
 * putting the old object back exactly when the replacement fails, opening its saved definition
 * when that fails too, the drop commands, and replacing real objects with their own unchanged
 * text.
 */
#include "RoutineFixture.h"

#include "routines/RoutineCommands.h"
#include "routines/RoutineCreate.h"

namespace {

const QString kDb = QStringLiteral("tdb_rout");

class RoutineCreate : public RoutineFixture {
protected:
  void SetUp() override {
    RoutineFixture::SetUp();
    // The session mode is set just before p is created, so p is stored with ANSI_QUOTES; a later
    // test expects that mode to survive a put-back.
    dbItem = open(kDb, {"create table t (x int)", "create table log (m varchar(40))",
                        "create table once (x int primary key)",
                        "create trigger t1 before insert on t for each row set @a = 1",
                        "create trigger t2 before insert on t for each row set @a = 2",
                        "create trigger t3 before insert on t for each row set @a = 3",
                        "set session sql_mode = 'ANSI_QUOTES,NO_ENGINE_SUBSTITUTION'",
                        "create definer = `nobody`@`%` procedure p() sql security invoker comment 'old' select 1"});
  }
  bool run(TRoutineKind kind, const QString& text) {
    TRoutineCreate c(kind, conn(dbItem), kDb);
    // Windows the creator asks to open are recorded as "caption:text" instead of being shown.
    c.openSqlWindow = [this](const QString& t, const QString& caption) { opened << caption + ":" + t; };
    return c.Run(text);
  }
  TTreeItem* dbItem = nullptr;
  QStringList opened;
};

TEST_F(RoutineCreate, BodyWithSemicolonsIsOneStatementAndUseComesFirst) {
  // The connection is switched to another database so the test can show that Run sends its own USE
  // before the CREATE.
  conn(dbItem)->ExecSQL("use mysql");
  StatementLog log;
  // A BEGIN...END body with inner semicolons goes to the server as one statement, and a
  // two-element showCreate result is taken as the procedure existing.
  EXPECT_TRUE(run(TRoutineKind::Procedure, "create procedure q()\nbegin\n  select 1;\n  select 2;\nend"));
  ASSERT_GE(log.statements.size(), 2);
  EXPECT_EQ(log.statements[0], "use `tdb_rout`");
  EXPECT_EQ(log.statements[1], "create procedure q()\nbegin\n  select 1;\n  select 2;\nend");
  EXPECT_EQ(showCreate("procedure", kDb, "q").size(), 2);
  // A "|" outside quotes cuts the text in two.
  log.statements.clear();
  // A '|' outside quotes is the statement separator, so this text runs as two statements.
  EXPECT_TRUE(run(TRoutineKind::Procedure, "create procedure r() select 1 | select 2"));
  EXPECT_TRUE(log.statements.contains("create procedure r() select 1"));
  EXPECT_TRUE(log.statements.contains("select 2"));
  // A text with its own delimiter lines runs as written.
  EXPECT_TRUE(run(TRoutineKind::Function, "DELIMITER ;;\nCREATE FUNCTION f() RETURNS INT\nBEGIN\n  RETURN 1;\nEND;;\nDELIMITER ;\n"));
  EXPECT_EQ(showCreate("function", kDb, "f").size(), 2);
}

TEST_F(RoutineCreate, ExistingObjectReplaceNoAndYes) {
  const QStringList before = showCreate("trigger", kDb, "t2");
  const QString text = before[0];
  // With No, the creator reports the "already exists" error under a heading followed by two CRLF
  // pairs, asks exactly one replace question and leaves the trigger unchanged.
  prompter.answer(TAnswer::No);
  EXPECT_FALSE(run(TRoutineKind::Trigger, text));
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.messages()[0].startsWith("ERROR while creating trigger!\r\n\r\n"));
  EXPECT_TRUE(prompter.messages()[0].contains("already exists"));
  EXPECT_EQ(prompter.questions(), QStringList{"Replace the existing trigger [t2] with this text?"});
  EXPECT_EQ(showCreate("trigger", kDb, "t2"), before);

  prompter.clear();
  // With Yes, the trigger is dropped and created from the changed text, and its stored definition
  // equals that text exactly.
  prompter.answer(TAnswer::Yes);
  QString changed = text;
  changed.replace("set @a = 2", "set @a = 22");
  EXPECT_TRUE(run(TRoutineKind::Trigger, changed));
  EXPECT_EQ(showCreate("trigger", kDb, "t2")[0], changed);
}

TEST_F(RoutineCreate, RefusedReplaceKeepsTheOldObjectAsItWas) {
  const QStringList oldP = showCreate("procedure", kDb, "p");
  const QStringList order = triggerOrder(kDb, "t");
  ASSERT_EQ(order, (QStringList{"t1", "t2", "t3"}));
  const QStringList oldT2 = showCreate("trigger", kDb, "t2");

  // The text runs again after the drop and fails before its CREATE (the row is there now).
  prompter.answer(TAnswer::Yes);
  // First run: the insert adds row 1 and the CREATE fails because p exists; after Yes, p is
  // dropped and the whole text runs again, so the insert hits the duplicate key before the CREATE
  // and the old p is restored.
  EXPECT_FALSE(run(TRoutineKind::Procedure, "insert into once values (1)|\ncreate procedure p() select 2"));
  EXPECT_EQ(prompter.questions(), QStringList{"Replace the existing procedure [p] with this text?"});
  EXPECT_TRUE(prompter.lastMessage().contains("The procedure [p] was put back as it was.")) << prompter.lastMessage().toStdString();
  // The restored p must match in full, including definer, security, comment and sql_mode.
  EXPECT_EQ(showCreate("procedure", kDb, "p"), oldP);  // DEFINER, SQL SECURITY, comment, sql_mode
  EXPECT_TRUE(oldP[1].contains("ANSI_QUOTES"));

  prompter.answer(TAnswer::Yes);
  // The same trace for a trigger, with row 2; the restored t2 must keep its place between t1 and
  // t3.
  EXPECT_FALSE(run(TRoutineKind::Trigger, "insert into once values (2)|\ncreate trigger t2 before insert on t for each row set @a = 5"));
  EXPECT_TRUE(prompter.lastMessage().contains("The trigger [t2] was put back as it was."));
  EXPECT_EQ(triggerOrder(kDb, "t"), order);
  EXPECT_EQ(showCreate("trigger", kDb, "t2"), oldT2);

  // "drop ...|" followed by a CREATE the server refuses.
  EXPECT_FALSE(run(TRoutineKind::Trigger, "drop trigger t1|\ncreate trigger t1 before insert on t for each row sett @a = 1"));
  EXPECT_TRUE(prompter.lastMessage().contains("The trigger [t1] was put back as it was."));
  EXPECT_EQ(triggerOrder(kDb, "t"), order);
  // Every put-back in this test succeeded, so no definition window was asked for.
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(RoutineCreate, PutBackThatFailsOpensTheDefinition) {
  // The old object cannot come back: a table of its name's trigger went meanwhile.
  EXPECT_FALSE(run(TRoutineKind::Trigger, "drop trigger t3|drop table t|create trigger t3 before insert on log for each "
                                          "row sett @a = 1"));
  EXPECT_TRUE(prompter.lastMessage().contains("The trigger [t3] could not be put back")) << prompter.lastMessage().toStdString();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened[0].startsWith("Definition of trigger [t3]:use `tdb_rout`;"));
}

TEST_F(RoutineCreate, EditorWithoutDatabase) {
  // Without a connection, Run fails at once with the "no longer in the tree" message.
  TRoutineCreate c(TRoutineKind::Procedure, nullptr, kDb);
  EXPECT_FALSE(c.Run("create procedure z() select 1"));
  EXPECT_EQ(prompter.lastMessage(),
            "ERROR while creating procedure!\r\n\r\nThe database of this editor is no longer in the tree.");
}

TEST_F(RoutineCreate, DropCommands) {
  TTreeItem* procedures = folder(dbItem, "procedures");
  TTreeItem* triggers = folder(dbItem, "triggers");
  ASSERT_EQ(captions(triggers), (QStringList{"t1", "t2", "t3"}));
  // With Idiotic set to 1, the drop asks for confirmation first, and No leaves all three triggers.
  Settings().Idiotic = 1;
  state.CurrentNode = triggers->child(0);
  prompter.answer(TAnswer::No);
  acDropRoutineExecute(state, TRoutineKind::Trigger);
  EXPECT_EQ(prompter.questions(), QStringList{"You are going to drop the trigger! Are you sure?"});
  EXPECT_EQ(triggers->childCount(), 3);
  // Confirmations off: at once; the statement names the database.
  Settings().Idiotic = 0;
  conn(dbItem)->ExecSQL("use mysql");
  StatementLog log;
  acDropRoutineExecute(state, TRoutineKind::Trigger);
  EXPECT_TRUE(log.statements.contains("drop trigger `tdb_rout`.`t1`"));
  EXPECT_EQ(captions(triggers), (QStringList{"t2", "t3"}));
  state.CurrentNode = procedures->child(0);
  acDropRoutineExecute(state, TRoutineKind::Procedure);
  // Procedures are dropped with IF EXISTS, also qualified by database.
  EXPECT_TRUE(log.statements.contains("drop procedure if exists `tdb_rout`.`p`"));
  EXPECT_EQ(procedures->childCount(), 0);
  // A refused drop says why; the folder is read again.
  TestServer::get().exec("drop trigger t2", kDb);
  state.CurrentNode = triggers->child(0);
  acDropRoutineExecute(state, TRoutineKind::Trigger);
  EXPECT_TRUE(prompter.lastMessage().startsWith("ERROR!\r\n\r\n")) << prompter.lastMessage().toStdString();
  EXPECT_EQ(captions(triggers), QStringList{"t3"});
}

TEST_F(RoutineCreate, RealisticObjectsReplacedUnchangedStayIdentical) {
  const QString db = "tdb_rout_real";
  TTreeItem* real = open(db, {}, true);
  const struct {
    const char* folder;
    const char* kind;
    TRoutineKind routine;
  } folders[] = {{"triggers", "trigger", TRoutineKind::Trigger},
                 {"procedures", "procedure", TRoutineKind::Procedure},
                 {"functions", "function", TRoutineKind::Function}};
  int objects = 0;
  for (const auto& f : folders) {
    TTreeItem* items = folder(real, f.folder);
    for (int i = 0; i < items->childCount(); ++i) {
      const auto* node = items->child(i)->as<TRoutineNode>();
      const QStringList before = showCreate(f.kind, db, node->Name);
      TRoutineCreate c(f.routine, conn(real), db);
      prompter.answer(TAnswer::Yes);
      // Each object's own stored lines exist already, so Run asks to replace them, answered Yes,
      // and the recreated definition must match the one read before.
      EXPECT_TRUE(c.Run(node->Lines.join("\n")));  // it exists: refused, then replaced
      EXPECT_EQ(showCreate(f.kind, db, node->Name), before) << node->Name.toStdString();
      ++objects;
    }
  }
  // The database holds four such objects, each asking exactly one question.
  EXPECT_EQ(objects, 4);
  EXPECT_EQ(prompter.questions().size(), 4);
}

}  // namespace
