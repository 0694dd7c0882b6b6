// Save store: round trips, untouched neighbours, crash safety and damaged files.
#include "engine/services/SaveStore.h"

#include "engine/services/Analytics.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "tests/engine/services/ServicesTestSupport.h"

namespace rw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

// Exercises the save store as a single JSON file of keyed records: writing, reloading, failed
// saves, damaged files and the choice of folder. SaveStore is static, so the fixture points it at
// a scratch folder before each test, and Reload() makes it forget its memory so the next read
// comes from disk. Two record shapes are used, one with a visitor and one with to_json and
// from_json. Many tests then look at the files directly, because what stays on disk after a
// failure matters as much as the returned value.
enum class Quality { Low, Medium, High, Ultra };

// Shaped like the player record: listed once through a visitor.
struct Record {
  int money = 0;
  int level = 0;
  bool enableSound = true;
  bool enableHaptic = true;
  Quality qualityLevel = Quality::Medium;

  // A template, so the same list of fields serves visitors of different types, for reading and for
  // writing. The field order matters to the tests in which level fails after money was visited.
  template <class F>
  void Reflect(F& f) {
    f("money", money);
    f("level", level);
    f("enableSound", enableSound);
    f("enableHaptic", enableHaptic);
    f("qualityLevel", qualityLevel);
  }
  bool operator==(const Record&) const = default;
};

// The other supported shape: plain to_json/from_json.
struct Score {
  std::string name;
  int points = 0;
  bool operator==(const Score&) const = default;
};
// nlohmann::json finds this pair by argument-dependent lookup, so both must stay in the namespace
// of Score.
void to_json(json& j, const Score& s) {
  j = {{"name", s.name}, {"points", s.points}};
}
// at() throws on a missing key and get_to() on a wrong type. The name is assigned first, so bad
// points throw when the object is already half changed.
void from_json(const json& j, Score& s) {
  j.at("name").get_to(s.name);
  j.at("points").get_to(s.points);
}

class SaveStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { SaveStore::SetDirectory(dir_.Path()); }
  // The switch is static and would make saves in later tests fail if a test stopped early with it
  // on.
  void TearDown() override { SaveStore::SetFailBeforeRenameForTest(false); }
  fs::path File() const { return dir_.Path() / SaveStore::kFileName; }

  ScratchDir dir_;
};

TEST_F(SaveStoreTest, RoundTripsThroughTheFileAndLoadsInPlace) {
  const Record saved{120, 3, false, true, Quality::High};
  ASSERT_TRUE(SaveStore::Save("Player Data", saved));
  ASSERT_TRUE(SaveStore::Save("Best", Score{"level_02", 77}));

  SaveStore::Reload();  // read back from disk, not from memory
  ASSERT_TRUE(SaveStore::HasKey("Player Data"));
  // This enum has no registered names, so it is stored as its number: High is 2, counting from Low
  // at 0.
  EXPECT_EQ(*SaveStore::GetJson("Player Data"),
            json::parse(R"({"money":120,"level":3,"enableSound":false,"enableHaptic":true,
                            "qualityLevel":2})"));

  Record loaded;
  ASSERT_TRUE(SaveStore::Load("Player Data", loaded));
  EXPECT_EQ(loaded, saved);
  Score score;
  ASSERT_TRUE(SaveStore::Load("Best", score));
  EXPECT_EQ(score, (Score{"level_02", 77}));

  // A missing key leaves the object as it was; a missing field keeps its current value.
  Record untouched{5, 6, true, false, Quality::Low};
  EXPECT_FALSE(SaveStore::HasKey("Nope"));
  EXPECT_FALSE(SaveStore::Load("Nope", untouched));
  EXPECT_EQ(untouched, (Record{5, 6, true, false, Quality::Low}));
  // Only level is present, so it goes from 6 to 9 while the other fields keep what `untouched`
  // already held.
  ASSERT_TRUE(SaveStore::SetJson("Partial", {{"level", 9}}));
  ASSERT_TRUE(SaveStore::Load("Partial", untouched));
  EXPECT_EQ(untouched, (Record{5, 9, true, false, Quality::Low}));
}

TEST_F(SaveStoreTest, WritingOneKeyLeavesTheOthersUntouched) {
  const json other = {{"nested", {1, 2, 3}}, {"text", "äöü"}};
  ASSERT_TRUE(SaveStore::SetJson("Other", other));
  ASSERT_TRUE(SaveStore::SetJson("Flag", true));
  ASSERT_TRUE(SaveStore::Save("Player Data", Record{1, 1, true, true, Quality::Low}));
  // The same key is saved twice to show that a save replaces the record instead of merging or
  // adding one.
  ASSERT_TRUE(SaveStore::Save("Player Data", Record{2, 2, true, true, Quality::Ultra}));
  ASSERT_TRUE(SaveStore::DeleteKey("Flag"));

  const json onDisk = json::parse(ReadFile(File()));
  // Three keys were written and Flag was deleted, which leaves Other and Player Data.
  EXPECT_EQ(onDisk.size(), 2u);
  EXPECT_EQ(onDisk.at("Other"), other);
  EXPECT_EQ(onDisk.at("Player Data").at("money"), 2);
}

TEST_F(SaveStoreTest, ACrashBeforeTheRenameLeavesTheOldRecordWhole) {
  const Record old{10, 1, true, true, Quality::Medium};
  ASSERT_TRUE(SaveStore::Save("Player Data", old));
  ASSERT_TRUE(SaveStore::SetJson("Other", "keep"));
  const std::string before = ReadFile(File());

  // Makes the save stop after its temporary file is written but before the rename, the step that
  // puts the new content in place.
  SaveStore::SetFailBeforeRenameForTest(true);
  EXPECT_FALSE(SaveStore::Save("Player Data", Record{99, 9, false, false, Quality::Ultra}));
  // Compared byte for byte, so even a harmless rewrite of the old content in another layout would
  // fail.
  EXPECT_EQ(ReadFile(File()), before);

  // What the next start of the game sees.
  SaveStore::SetFailBeforeRenameForTest(false);
  // The failed save may have left its values in memory; a restarted game would have only the file.
  SaveStore::Reload();
  Record loaded;
  ASSERT_TRUE(SaveStore::Load("Player Data", loaded));
  EXPECT_EQ(loaded, old);
  EXPECT_EQ(*SaveStore::GetJson("Other"), "keep");

  // The leftover temporary file does not stand in the way of the next save.
  ASSERT_TRUE(SaveStore::Save("Player Data", Record{11, 2, true, true, Quality::Low}));
  SaveStore::Reload();
  ASSERT_TRUE(SaveStore::Load("Player Data", loaded));
  EXPECT_EQ(loaded.money, 11);
}

TEST_F(SaveStoreTest, ADamagedFileIsSetAsideAndTheStoreGoesOnEmpty) {
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"truncated JSON", R"({"Player Data": {"money": 5, "lev)"},
      {"not JSON", "\x01\x02 definitely not a save file"},
      {"empty file", ""},
      {"not an object", R"([{"money": 5}])"},
  };
  // A new folder for each case keeps the ".corrupt" name free, so the expected name is the same in
  // each round.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    SaveStore::SetDirectory(dir.Path());
    const fs::path file = dir.Path() / SaveStore::kFileName;
    WriteFile(file, c.text);

    test::LogCapture log;
    // The file was written after SetDirectory, so this first lookup is what reads it, finds the
    // damage and moves the file away.
    EXPECT_FALSE(SaveStore::HasKey("Player Data"));
    EXPECT_NE(log.Text().find(file.string() + ".corrupt"), std::string::npos) << log.Text();
    // The damaged bytes are kept exactly, so a player's data could still be recovered by hand.
    EXPECT_EQ(ReadFile(fs::path(file.string() + ".corrupt")), c.text);
    EXPECT_FALSE(fs::exists(file));

    // After setting the file aside the store must accept writes again, starting from an empty set
    // of records.
    ASSERT_TRUE(SaveStore::SetJson("Fresh", 1));
    SaveStore::Reload();
    EXPECT_EQ(*SaveStore::GetJson("Fresh"), 1);
  }

  // A second damaged file does not overwrite the first one set aside.
  SaveStore::SetDirectory(dir_.Path());
  WriteFile(File(), "first");
  SaveStore::Reload();
  // The lookup makes the store read "first" and move it away; without it, the next WriteFile would
  // simply overwrite it.
  EXPECT_FALSE(SaveStore::HasKey("x"));
  WriteFile(File(), "second");
  SaveStore::Reload();
  EXPECT_FALSE(SaveStore::HasKey("x"));
  EXPECT_EQ(ReadFile(File().string() + ".corrupt"), "first");
  // The plain ".corrupt" name is taken by now, so a number is added before the suffix.
  EXPECT_EQ(ReadFile(File().string() + ".1.corrupt"), "second");
}

TEST_F(SaveStoreTest, ARecordThatDoesNotFitChangesNothingAndNamesTheField) {
  // money is valid and level is not, so a reader that wrote straight into the record would leave
  // 40 in it.
  ASSERT_TRUE(SaveStore::SetJson("Player Data", {{"money", 40}, {"level", "seven"}}));
  Record record{1, 2, true, true, Quality::Low};
  test::LogCapture log;
  EXPECT_FALSE(SaveStore::Load("Player Data", record));
  EXPECT_EQ(record, (Record{1, 2, true, true, Quality::Low}));  // money not half-applied
  EXPECT_NE(log.Text().find("save.json: /Player Data/level: "), std::string::npos) << log.Text();

  // A from_json type whose from_json fails half-way is not left half-read either.
  Score score{"kept", 3};
  ASSERT_TRUE(SaveStore::SetJson("Best", {{"name", "new"}, {"points", "many"}}));
  // Score's from_json has already assigned "new" when points throws, so the old name only survives
  // if the caller's object is kept apart from the reading.
  EXPECT_FALSE(SaveStore::Load("Best", score));
  EXPECT_EQ(score, (Score{"kept", 3}));
}

TEST_F(SaveStoreTest, AFolderThatCannotBeCreatedFailsTheSaveWithoutThrowing) {
  const fs::path blocker = dir_.Path() / "file";
  WriteFile(blocker, "x");
  // `blocker` is a regular file, so no folder can be created beneath it, whatever rights the test
  // runs with.
  SaveStore::SetDirectory(blocker / "sub");
  // Capturing starts after SetDirectory, so the message looked for must come from the save itself.
  test::LogCapture log;
  EXPECT_FALSE(SaveStore::SetJson("Player Data", 1));
  EXPECT_NE(log.Text().find((blocker / "sub").string()), std::string::npos) << log.Text();
}

TEST_F(SaveStoreTest, WithoutAFolderGivenItUsesThePerUserDataFolder) {
  // A null value stands for a variable that was not set, which is different from one set to an
  // empty string.
  const auto restore = [](const char* name, const char* value) {
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  };
  // Both values are copied before the first setenv, which may invalidate pointers from getenv.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const std::string xdgValue = xdg ? xdg : "";
  ::setenv("HOME", dir_.Path().c_str(), 1);
  const fs::path expected = dir_.Path() / ".local/share/rungway";
  // The XDG rules accept only absolute paths, so unset, empty and relative values all have to lead
  // to the folder under HOME. The cast gives the list one element type, as a bare nullptr would
  // not match the strings.
  for (const char* xdgCase : {static_cast<const char*>(nullptr), "", "relative/data"}) {
    SCOPED_TRACE(xdgCase ? xdgCase : "(unset)");
    restore("XDG_DATA_HOME", xdgCase);
    SaveStore::SetDirectory({});
    // equivalent() fails for paths that don't exist, so this also shows the folder was created,
    // and it accepts a temp folder reached through a link.
    EXPECT_TRUE(fs::equivalent(SaveStore::Directory(), expected)) << SaveStore::Directory();
  }
  restore("HOME", home.empty() ? nullptr : home.c_str());
  restore("XDG_DATA_HOME", xdg ? xdgValue.c_str() : nullptr);
}

TEST_F(SaveStoreTest, DeepNestingIsSetAsideOnReadAndRefusedOnWrite) {
  // Deep enough to exhaust the stack of code that recurses once per level, while still being
  // well-formed JSON.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  WriteFile(File(), R"({"Player Data": {"money": 5}, "junk": )" + deep + "}");
  test::LogCapture log;
  EXPECT_FALSE(SaveStore::HasKey("Player Data")) << "read without running out of stack";
  // The message shows the start of the path to the nested value, whose members are all index 0.
  EXPECT_NE(log.Text().find("/junk/0/0/0"), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("nested deeper than 32 levels"), std::string::npos) << log.Text();
  EXPECT_TRUE(fs::exists(File().string() + ".corrupt")) << "the damaged file is kept aside";

  json value = 1;
  // json::array() is explicit because plain braces around a single json value may copy it instead
  // of wrapping it. Forty levels exceed the limit of 32.
  for (int i = 0; i < 40; ++i) value = json::array({value});
  EXPECT_FALSE(SaveStore::SetJson("deep", value));
  json fits = 1;
  // Thirty arrays inside the file's own object stay within 32 levels, so the value must pass both
  // the write check and the later read.
  for (int i = 0; i < 30; ++i) fits = json::array({fits});
  EXPECT_TRUE(SaveStore::SetJson("fits", fits));
  SaveStore::Reload();
  EXPECT_EQ(*SaveStore::GetJson("fits"), fits) << "what is written can be read back";
  // The refused value must not have reached the file along with the later save of "fits".
  EXPECT_FALSE(SaveStore::HasKey("deep"));
}

TEST_F(SaveStoreTest, StaleTemporaryFilesAndFoldersNeverBlockASave) {
  // A folder with this name can't be opened as a file, so a store that relied on this one fixed
  // temporary name could no longer save.
  fs::create_directories(File().string() + ".tmp");
  WriteFile(File().string() + ".tmp-abc123", "left by a crash");
  ASSERT_TRUE(SaveStore::SetJson("k", 1));
  // The second save shows that the first left nothing behind that blocks the next one.
  ASSERT_TRUE(SaveStore::SetJson("k", 2));
  SaveStore::Reload();
  EXPECT_EQ(*SaveStore::GetJson("k"), 2);
  EXPECT_FALSE(fs::exists(File().string() + ".tmp-abc123"))
      << "a stale temporary file is cleared on load";
}

TEST_F(SaveStoreTest, ARecordThatDoesNotFitIsKeptAsideBeforeTheNextSaveReplacesIt) {
  // The file as a whole is valid JSON; only one record doesn't fit its type, so it is not set
  // aside on reading.
  WriteFile(File(), R"({"Player Data": {"money": 40, "level": "seven"}, "other": 1})");
  Record record;
  EXPECT_FALSE(SaveStore::Load("Player Data", record));
  // This save would destroy the only copy of the record that could not be read, so the old content
  // goes to ".corrupt" first.
  ASSERT_TRUE(SaveStore::Save("Player Data", record));
  EXPECT_EQ(json::parse(ReadFile(File().string() + ".corrupt"))["Player Data"]["level"], "seven");
  SaveStore::Reload();
  EXPECT_EQ(*SaveStore::GetJson("other"), 1) << "the other records stay";
  // The bad record has been replaced and reloaded, so saving it again must not produce another
  // copy.
  ASSERT_TRUE(SaveStore::Save("Player Data", record));
  EXPECT_FALSE(fs::exists(File().string() + ".1.corrupt")) << "one copy per bad read, not per save";
}

TEST_F(SaveStoreTest, LinksPlantedInTheDataFolderAreNotFollowed) {
  const fs::path victim = dir_.Path() / "victim.txt";
  WriteFile(victim, "precious");
  fs::create_symlink(victim, File());
  // The link leads to a readable file, yet the store has to start empty and not take over its
  // content.
  EXPECT_FALSE(SaveStore::HasKey("x"));
  ASSERT_TRUE(SaveStore::SetJson("k", 1));
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(File())) << "the link was set aside and replaced by a real file";

  // The analytics lines are appended in the same folder, never through a link either.
  fs::create_symlink(victim, dir_.Path() / Analytics::kFileName);
  // Analytics is started only after the link is in place, and the file is checked after Shutdown,
  // so writes made while closing are covered too.
  Analytics::Initialize();
  Analytics::ProgressionEvent(ProgressionStatus::Start, "level_01");
  Analytics::Shutdown();
  EXPECT_EQ(ReadFile(victim), "precious");
}

TEST(SaveFolder, APrivateFolderIsMadeOrCheckedBeforeUse) {
  ScratchDir dir;
  const fs::path mine = dir.Path() / "mine";
  std::string error;
  ASSERT_TRUE(SaveStore::MakePrivateFolder(mine, error)) << error;
  // The mask compares just the permission bits: read, write and enter for the owner, nothing for
  // group or others.
  EXPECT_EQ(fs::status(mine).permissions() & fs::perms::all, fs::perms::owner_all);

  fs::create_directories(dir.Path() / "open");
  // Opens the folder to everyone explicitly, because the umask may have narrowed the rights it was
  // created with.
  fs::permissions(dir.Path() / "open", fs::perms::all);
  ASSERT_TRUE(SaveStore::MakePrivateFolder(dir.Path() / "open", error)) << error;
  EXPECT_EQ(fs::status(dir.Path() / "open").permissions() & fs::perms::all, fs::perms::owner_all)
      << "a folder of ours left open to others is closed";

  WriteFile(dir.Path() / "file", "x");
  fs::create_directories(dir.Path() / "elsewhere");
  // The link leads to a real folder, so the refusal can only come from looking at the link itself
  // and not at its target.
  fs::create_directory_symlink(dir.Path() / "elsewhere", dir.Path() / "link");
  struct Case {
    const char* name;
    const char* why;
  };
  std::vector<Case> refused = {{"file", "is not a folder of our own"},
                               {"link", "is not a folder of our own"}};
  if (::geteuid() == 0) {
    // Only root can hand a folder to someone else; CI runs as root.
    fs::create_directories(dir.Path() / "theirs");
    ASSERT_EQ(::chown((dir.Path() / "theirs").c_str(), 65534, 65534), 0);
    refused.push_back({"theirs", "belongs to another user"});
  }
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    // Cleared so a reason left by the previous case can't satisfy the check.
    error.clear();
    EXPECT_FALSE(SaveStore::MakePrivateFolder(dir.Path() / c.name, error));
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

TEST(SaveFolder, WithoutHomeTheFallbackIsAPrivateFolderAndALinkInItsPlaceIsRefused) {
  ScratchDir dir;
  // Returns a copy that also remembers whether the variable was set, so it can later be put back
  // or removed.
  const auto keep = [](const char* name) {
    const char* v = std::getenv(name);
    return std::optional<std::string>(v ? std::optional<std::string>(v) : std::nullopt);
  };
  const auto home = keep("HOME"), xdg = keep("XDG_DATA_HOME"), tmp = keep("TMPDIR");
  ::unsetenv("HOME");
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("TMPDIR", dir.Path().c_str(), 1);
  // The name carries the effective user id, so users sharing a temp folder get separate ones: id
  // 1000 gives "rungway-1000".
  const fs::path expected = dir.Path() / ("rungway-" + std::to_string(::geteuid()));

  SaveStore::SetDirectory({});
  EXPECT_EQ(SaveStore::Directory(), expected);
  EXPECT_EQ(SaveStore::DirectoryError(), "");
  EXPECT_EQ(fs::status(expected).permissions() & fs::perms::all, fs::perms::owner_all);

  // The folder made above is swapped for a link, as if someone else had taken the name first;
  // choosing the folder again must notice it.
  fs::remove_all(expected);
  fs::create_directories(dir.Path() / "planted");
  fs::create_directory_symlink(dir.Path() / "planted", expected);
  SaveStore::SetDirectory({});
  EXPECT_NE(SaveStore::DirectoryError().find("is not a folder of our own"), std::string::npos)
      << SaveStore::DirectoryError();
  // The error persists after SetDirectory, so later saves fail instead of going to the link's
  // target.
  EXPECT_FALSE(SaveStore::SetJson("k", 1));
  EXPECT_TRUE(fs::is_empty(dir.Path() / "planted")) << "nothing is written through the link";

  for (const auto& [name, value] :
       {std::pair{"HOME", home}, std::pair{"XDG_DATA_HOME", xdg}, std::pair{"TMPDIR", tmp}}) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  // Runs after the variables are restored, so the store no longer points into the scratch folder
  // that is about to be removed.
  SaveStore::SetDirectory({});
}

}  // namespace
}  // namespace rw
