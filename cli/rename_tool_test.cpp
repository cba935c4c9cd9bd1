// `tarnwick rename` through the real binary: what it writes, the diff of
// --dry-run, the refusals word for word, and that a rename that cannot
// reach every file reaches none.
#include <unistd.h>

#include "cli/testing/tool_fixture.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// Spaces on both sides let it sit between "rename" and the flags or the project.
constexpr const char* kTarget = " --target fpc-linux-x86_64 ";

constexpr const char* kApp =
    "program App;\n"
    "uses Shapes, Unit1;\n"
    "var S: TSquare;\n"
    "    Side: Integer;\n"
    "begin\n"
    "  S := TSquare.Create;\n"
    "  S.Side := 2;\n"
    "  Side := S.Area;\n"
    "end.\n";
// The field Side at 5:5 and the method Area at 6:14 are the places the tests rename.
constexpr const char* kShapes =
    "unit Shapes;\n"
    "interface\n"
    "type\n"
    "  TSquare = class\n"
    "    Side: Integer;\n"
    "    function Area: Integer;\n"
    "  end;\n"
    "implementation\n"
    "function TSquare.Area: Integer;\n"
    "begin\n"
    "  Result := Side * Side;\n"
    "end;\n"
    "end.\n";
constexpr const char* kUnit1 =
    "unit Unit1;\n"
    "interface\n"
    "type\n"
    "  TForm1 = class\n"
    "    procedure Button1Click(Sender: TObject);\n"
    "  end;\n"
    "implementation\n"
    "{$R *.lfm}\n"
    "procedure TForm1.Button1Click(Sender: TObject);\n"
    "begin\n"
    "end;\n"
    "end.\n";
// The form file uses CRLF line ends, so the handler rename can show that they stay.
constexpr const char* kForm1 =
    "object Form1: TForm1\r\n"
    "  object Button1: TButton\r\n"
    "    OnClick = Button1Click\r\n"
    "  end\r\n"
    "end\r\n";

// Every test starts from the four files written fresh under root_/p.
class RenameToolTest : public TToolTest {
 protected:
  void SetUp() override {
    TToolTest::SetUp();
    WriteProject();
  }
  void WriteProject() {
    Write("p/App.dpr", kApp);
    Write("p/shapes.pas", kShapes);
    Write("p/unit1.pas", kUnit1);
    Write("p/unit1.lfm", kForm1);
  }
  std::string Host(const std::string& relative) const {
    return (root_ / relative).string();
  }
  // Quotes each path so that it stays a single word in the command line.
  std::string Quoted(const std::string& relative) const {
    return "'" + Host(relative) + "'";
  }
  // "rename --target ... PROJECT FILE:LINE:COL NEWNAME" for the project.
  std::string Rename(const std::string& place, const std::string& new_name,
                     const std::string& flags = "") const {
    // Rename("p/shapes.pas:5:5", "Width") gives "rename --target fpc-linux-x86_64
    // '<root>/p/App.dpr' '<root>/p/shapes.pas:5:5' Width"; a flag must end in a space, as in
    // "--dry-run ".
    return "rename" + std::string(kTarget) + flags + Quoted("p/App.dpr") +
           " '" + Host(place) + "' " + new_name;
  }
  // True only when all four files still hold exactly the bytes written, the check every refusal
  // ends with.
  bool Unchanged() const {
    return ReadAll(root_ / "p/App.dpr") == kApp &&
           ReadAll(root_ / "p/shapes.pas") == kShapes &&
           ReadAll(root_ / "p/unit1.pas") == kUnit1 &&
           ReadAll(root_ / "p/unit1.lfm") == kForm1;
  }
  // Temporary files a run left behind in the project's folder.
  int TempFiles() const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(root_ / "p"))
      count += entry.path().filename().string().rfind(".tarnwick-", 0) == 0;
    return count;
  }
};

TEST_F(RenameToolTest, RenamesEveryPlaceAndTheFormsToo) {
  struct Case {
    const char* label;
    std::string place;
    const char* new_name;
    std::string out;
    std::string file;
    std::string want;  // the file afterwards
  };
  // Side has four places: its declaration and both operands of Side * Side in shapes.pas, and
  // S.Side in App.dpr. Button1Click has three: the declaration and the implementation in
  // unit1.pas, and OnClick in unit1.lfm.
  const Case cases[] = {
      {"a field, across units, not the local of its name", "p/shapes.pas:5:5",
       "Width", "renamed \"Side\" to \"Width\": 4 places in 2 files\n",
       "p/App.dpr",
       "program App;\n"
       "uses Shapes, Unit1;\n"
       "var S: TSquare;\n"
       "    Side: Integer;\n"
       "begin\n"
       "  S := TSquare.Create;\n"
       "  S.Width := 2;\n"
       "  Side := S.Area;\n"
       "end.\n"},
      {"a handler, in its form file too, line ends kept", "p/unit1.pas:5:15",
       "OkClick",
       "renamed \"Button1Click\" to \"OkClick\": 3 places in 2 files\n",
       "p/unit1.lfm",
       "object Form1: TForm1\r\n"
       "  object Button1: TButton\r\n"
       "    OnClick = OkClick\r\n"
       "  end\r\n"
       "end\r\n"},
  };
  for (const Case& c : cases) {
    // The files are written again each round, so the second case starts from the originals and not
    // from the first case's result.
    WriteProject();
    TRun run = Run(Rename(c.place, c.new_name));
    EXPECT_EQ(run.code, 0) << c.label << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.label;
    EXPECT_EQ(ReadAll(root_ / c.file), c.want) << c.label;
    EXPECT_EQ(TempFiles(), 0) << c.label;
  }
}

TEST_F(RenameToolTest, DryRunShowsTheDiffAndWritesNothing) {
  // Area has three places: its declaration and its implementation header in shapes.pas, and S.Area
  // in App.dpr.
  TRun run = Run(Rename("p/shapes.pas:6:14", "Surface", "--dry-run "));
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "--- " + Host("p/App.dpr") + "\n+++ " + Host("p/App.dpr") +
                         "\n"
                         "@@ -5,5 +5,5 @@\n"
                         " begin\n"
                         "   S := TSquare.Create;\n"
                         "   S.Side := 2;\n"
                         "-  Side := S.Area;\n"
                         "+  Side := S.Surface;\n"
                         " end.\n"
                         "--- " +
                         Host("p/shapes.pas") + "\n+++ " +
                         Host("p/shapes.pas") +
                         "\n"
                         "@@ -3,10 +3,10 @@\n"
                         " type\n"
                         "   TSquare = class\n"
                         "     Side: Integer;\n"
                         "-    function Area: Integer;\n"
                         "+    function Surface: Integer;\n"
                         "   end;\n"
                         " implementation\n"
                         "-function TSquare.Area: Integer;\n"
                         "+function TSquare.Surface: Integer;\n"
                         " begin\n"
                         "   Result := Side * Side;\n"
                         " end;\n");
  // The summary goes to stderr, apart from the diff, and no file is touched.
  EXPECT_EQ(run.err,
            "would rename \"Area\" to \"Surface\": 3 places in 2 files\n");
  EXPECT_TRUE(Unchanged());
}

TEST_F(RenameToolTest, RefusalsSayWhyAndWriteNothing) {
  struct Case {
    const char* label;
    std::string args;
    int code;
    std::string err;
  };
  const std::string nothing = "tarnwick: nothing was renamed\n";
  // Renaming Side to Area clashes twice: S.Area at App.dpr 8:13 would mean the field, and Area is
  // already declared beside it. Renaming TSquare to Side would turn TSquare.Create at 6:8 into the
  // global variable. App.dpr 2:6 names the unit Shapes, reported at its own declaration 1:6. At
  // 5:1 "begin" is a reserved word, not a name; its single line already says that nothing was
  // renamed. The last two cases are usage errors, exit 2, with the help hint.
  const Case cases[] = {
      {"a reserved word", Rename("p/shapes.pas:5:5", "begin"), 1,
       "tarnwick: " + Host("p/shapes.pas") +
           ":5:5: \"begin\" is a reserved word\n" + nothing},
      {"not an identifier", Rename("p/shapes.pas:5:5", "2nd"), 1,
       "tarnwick: " + Host("p/shapes.pas") +
           ":5:5: \"2nd\" is not a valid identifier\n" + nothing},
      {"already declared beside it, and then a call would mean it",
       Rename("p/shapes.pas:5:5", "Area"), 1,
       "tarnwick: " + Host("p/App.dpr") +
           ":8:13: this reference to the declaration at " +
           Host("p/shapes.pas") +
           ":6:14 would then mean the renamed one\ntarnwick: " +
           Host("p/shapes.pas") + ":6:14: \"Area\" is already declared here\n" +
           nothing},
      // A declaration is seen from where it stands on: "var S: TSquare"
      // comes before the variable Side.
      {"a reference would then mean another declaration",
       Rename("p/shapes.pas:4:3", "Side"), 1,
       "tarnwick: " + Host("p/App.dpr") +
           ":6:8: this reference would then mean the \"Side\" declared at " +
           Host("p/App.dpr") + ":4:5\n" + nothing},
      {"a unit", Rename("p/App.dpr:2:6", "Figures"), 1,
       "tarnwick: " + Host("p/shapes.pas") +
           ":1:6: renaming a unit is not supported\n" + nothing},
      {"no name there", Rename("p/App.dpr:5:1", "X"), 1,
       "tarnwick: " + Host("p/App.dpr") +
           ":5:1: no declaration is named here; nothing was renamed\n"},
      {"no new name",
       "rename" + std::string(kTarget) + "'" + Host("p/shapes.pas") + ":5:5'",
       2,
       "tarnwick: rename needs a place FILE:LINE:COL and a NEWNAME\n"
       "Try 'tarnwick --help'.\n"},
      {"not a place", Rename("p/App.dpr:x:1", "X"), 2,
       "tarnwick: not a place FILE:LINE:COL: " + Host("p/App.dpr") +
           ":x:1\nTry 'tarnwick --help'.\n"},
  };
  for (const Case& c : cases) {
    TRun run = Run(c.args);
    EXPECT_EQ(run.code, c.code) << c.label;
    // A refusal prints nothing on stdout.
    EXPECT_EQ(run.out, "") << c.label;
    EXPECT_EQ(run.err, c.err) << c.label;
    EXPECT_TRUE(Unchanged()) << c.label;
  }
}

TEST_F(RenameToolTest, AFileThatCannotBeWrittenStopsEveryFile) {
  // The unit can be written, its form file cannot.
  fs::permissions(root_ / "p/unit1.lfm", fs::perms::owner_read,
                  fs::perm_options::replace);
  TRun run = RunUnprivileged(Rename("p/unit1.pas:5:15", "OkClick"));
  // unit1.pas could be written, yet it stays as it was, and no temporary file is left in p/.
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "tarnwick: " + Host("p/unit1.lfm") +
                         ": Permission denied\n"
                         "tarnwick: nothing was renamed\n");
  EXPECT_TRUE(Unchanged());
  EXPECT_EQ(TempFiles(), 0);
}

TEST_F(RenameToolTest, AFormFileThatCannotBeReadStopsTheRename) {
  // With no permission at all, reading the form file during the plan fails before any write.
  fs::permissions(root_ / "p/unit1.lfm", fs::perms::none,
                  fs::perm_options::replace);
  TRun run = RunUnprivileged(Rename("p/unit1.pas:5:15", "OkClick"));
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "tarnwick: " + Host("p/unit1.lfm") +
                         ": cannot read the form file: Permission denied\n"
                         "tarnwick: nothing was renamed\n");
  // Read permission is given back so that Unchanged can read the file.
  fs::permissions(root_ / "p/unit1.lfm", fs::perms::owner_read,
                  fs::perm_options::replace);
  EXPECT_TRUE(Unchanged());
}

TEST_F(RenameToolTest, HardLinksAreKeptUnlessBroken) {
  // A second name for shapes.pas outside p/, so the file has two links.
  fs::create_hard_link(root_ / "p/shapes.pas", root_ / "shapes-copy.pas");
  TRun kept = Run(Rename("p/shapes.pas:5:5", "Width"));
  // By default a file with other hard links is refused, and with it the whole rename.
  EXPECT_EQ(kept.code, 1);
  EXPECT_EQ(kept.err,
            "tarnwick: " + Host("p/shapes.pas") +
                ": has other hard links; left as it was (--break-links "
                "replaces it by a file of its own)\n"
                "tarnwick: nothing was renamed\n");
  EXPECT_TRUE(Unchanged());
  TRun broken = Run(Rename("p/shapes.pas:5:5", "Width", "--break-links "));
  EXPECT_EQ(broken.code, 0) << broken.err;
  // With --break-links the other name keeps the old text: p/shapes.pas became a file of its own.
  EXPECT_EQ(ReadAll(root_ / "shapes-copy.pas"), kShapes);
  EXPECT_NE(ReadAll(root_ / "p/shapes.pas"), kShapes);
}

TEST_F(RenameToolTest, FilesOutsideTheProjectOnlyWithOutside) {
  // Q uses a unit in ../far, outside q/; Count at Q.dpr 3:7 is declared there, so renaming it must
  // change far.pas.
  Write("q/Q.dpr",
        "program Q;\nuses Far in '../far/far.pas';\nbegin Count := 1; end.\n");
  Write("far/far.pas",
        "unit Far; interface var Count: Integer; implementation end.\n");
  const std::string args = "rename" + std::string(kTarget) + Quoted("q/Q.dpr") +
                           " '" + Host("q/Q.dpr") + ":3:7' Total";
  TRun refused = Run(args);
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err,
            "tarnwick: outside the project's folders: " + Host("far/far.pas") +
                "\n"
                "tarnwick: (--outside renames there too)\n"
                "tarnwick: nothing was renamed\n");
  // Q.dpr lies inside the project and could be written, yet it stays unchanged: refusing one file
  // stops them all.
  EXPECT_EQ(ReadAll(root_ / "q/Q.dpr"),
            "program Q;\nuses Far in '../far/far.pas';\nbegin Count := 1; "
            "end.\n");
  // With --outside, both files get the new name.
  TRun written = Run(args + " --outside");
  EXPECT_EQ(written.code, 0) << written.err;
  EXPECT_EQ(ReadAll(root_ / "far/far.pas"),
            "unit Far; interface var Total: Integer; implementation end.\n");
  EXPECT_EQ(ReadAll(root_ / "q/Q.dpr"),
            "program Q;\nuses Far in '../far/far.pas';\nbegin Total := 1; "
            "end.\n");
}

}  // namespace
}  // namespace tarnwick
