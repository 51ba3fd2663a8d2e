#include "settings/directory_checks.h"

#include <string>
#include <vector>

#include "support/ascii_text.h"

namespace tandrell {
namespace {

constexpr size_t kMaxDirectoryName = 80;
constexpr size_t kMaxPairText = 160;
constexpr const char* kInvalidCaption = "Directory Path Invalid";

// Entering a directory also selects its drive. An empty name changes nothing and counts as
// success.
bool EnterDirectory(FileSystem& fs, std::string_view path) {
  return path.empty() || fs.ChangeDirectory(path);
}

// Asks whether to create a missing directory; an answer the question does not offer (a box
// closed otherwise) counts as Cancel.
MbResult AskCreate(Ui& ui, std::string_view directory) {
  std::string text = "The Directory Path ";
  text += directory;
  text += " Does Not Exist.  Do You Wish To Create This Directory?";
  MbResult r = ui.MessageBox(nullptr, text, kInvalidCaption, MbIcon::Question, MbButtons::YesNoCancel);
  return (r == MbResult::Yes || r == MbResult::No) ? r : MbResult::Cancel;
}

void Notice(Ui& ui, std::string_view text) {
  ui.MessageBox(nullptr, text, kInvalidCaption, MbIcon::Information, MbButtons::Ok);
}

void CannotCreate(Ui& ui) {
  ui.MessageBox(nullptr, "Cannot Create Directory", "Error", MbIcon::Exclamation, MbButtons::Ok);
}

constexpr const char* kPairIgnoredText =
    "This Directory Pair Will Be Ignored In All Operations - Fix In Your TANDRELL.INI File.";
constexpr const char* kAllPairsIgnoredText =
    "All Further Directory Pairs Will Be Ignored In All Operations - Fix In Your TANDRELL.INI "
    "File.";

// Whether `a` and `b` are one path on two drives: both start with a drive, and the rest is the
// same when letter case is ignored.
bool SamePathOnAnotherDrive(std::string_view a, std::string_view b) {
  if (a.size() != b.size() || a.size() < 2 || a[1] != ':' || b[1] != ':') return false;
  return LowerAscii(std::string(a.substr(2))) == LowerAscii(std::string(b.substr(2)));
}

// One directory of a batch pair. False when the pair is to be left out (flags already set).
bool CheckPairDirectory(Services& sv, SharedState& st, std::string_view directory,
                        std::string_view model = {}) {
  if (EnterDirectory(sv.fs, directory)) return true;
  MbResult answer = st.settings.CreateNewDir != 0 ? MbResult::Yes : AskCreate(sv.ui, directory);
  if (answer == MbResult::Yes) {
    if (CreateDirectoryPath(sv.fs, directory, model)) return true;
    CannotCreate(sv.ui);
  } else if (answer == MbResult::No) {
    Notice(sv.ui, kPairIgnoredText);
  } else {
    Notice(sv.ui, kAllPairsIgnoredText);
    st.flags.StopSequence = 1;
  }
  st.flags.PairUsable = 0;
  return false;
}

}  // namespace

void CheckBatchPair(Services& sv, SharedState& st, std::string_view pairText) {
  std::string_view text = pairText.substr(0, kMaxPairText);
  size_t blank = text.find(' ');
  std::string_view dir1 = blank == std::string_view::npos ? std::string_view() : text.substr(0, blank);
  std::string_view dir2 = blank == std::string_view::npos ? text : text.substr(blank + 1);
  dir1 = dir1.substr(0, kMaxDirectoryName);
  dir2 = dir2.substr(0, kMaxDirectoryName);

  // An empty side would be "entered" without doing anything and the pair twyned against
  // whatever directory happens to be current: such a text names no pair.
  if (dir1.empty() || dir2.empty()) {
    Notice(sv.ui, kPairIgnoredText);
    st.flags.PairUsable = 0;
    return;
  }
  if (!CheckPairDirectory(sv, st, dir1)) return;
  CheckPairDirectory(sv, st, dir2, dir1);
}

void CheckDirectory(Services& sv, SharedState& st, std::string_view directory,
                    std::string_view model) {
  directory = directory.substr(0, kMaxDirectoryName);
  if (EnterDirectory(sv.fs, directory)) return;
  MbResult answer = st.settings.CreateNewDir != 0 ? MbResult::Yes : AskCreate(sv.ui, directory);
  if (answer == MbResult::Yes) {
    if (!CreateDirectoryPath(sv.fs, directory, model)) CannotCreate(sv.ui);
  } else if (answer == MbResult::No) {
    Notice(sv.ui, "Cannot Twyn This Directory Pair Since One of The Directories Does Not Exist");
    st.flags.PairUsable = 0;
  } else {
    Notice(sv.ui, "Will End This Twyn Without Trying Further Directories");
    st.flags.StopSequence = 1;
    st.flags.PairUsable = 0;
  }
}

bool CreateDirectoryPath(FileSystem& fs, std::string_view directory, std::string_view model) {
  constexpr size_t kMaxComponents = 10;
  constexpr size_t kMaxComponent = 12;

  // Split: component 0 is the root and keeps its backslash ("C:\" or "\").
  std::string_view rest = directory.substr(0, kMaxDirectoryName);
  model = model.substr(0, kMaxDirectoryName);
  const bool madeLikeModel = SamePathOnAnotherDrive(rest, model);
  std::vector<std::string> components;
  for (size_t q = rest.find('\\'); q != std::string_view::npos; q = rest.find('\\')) {
    // Nothing is defined beyond ten places; such a path is refused rather than cut short.
    if (components.size() + 1 >= kMaxComponents) return false;
    std::string_view part = components.empty() ? rest.substr(0, q + 1) : rest.substr(0, q);
    components.emplace_back(part.substr(0, kMaxComponent));
    rest.remove_prefix(q + 1);
  }
  components.emplace_back(rest.substr(0, kMaxComponent));
  const size_t last = components.size() - 1;

  std::vector<std::string> prefixes{components[0]};
  for (size_t j = 1; j <= last; ++j) {
    prefixes.push_back(prefixes[j - 1] + (j == 1 ? "" : "\\") + components[j]);
  }

  // Probe: m is the first level that cannot be entered.
  size_t m = last;
  for (size_t j = 1; j <= last; ++j) {
    if (!EnterDirectory(fs, prefixes[j - 1])) {
      m = j - 1;
      break;
    }
  }
  if (m == 0) return false;

  // Make each missing level inside the one above it; for a model, like its folder at the same
  // level (the model's drive letter in front of this level's path).
  for (size_t j = m; j <= last; ++j) {
    if (!EnterDirectory(fs, prefixes[j - 1])) return false;
    const bool made =
        madeLikeModel
            ? fs.MakeDirectoryLike(components[j], std::string(1, model[0]) + prefixes[j].substr(1))
            : fs.MakeDirectory(components[j]);
    if (!made || !EnterDirectory(fs, prefixes[j])) return false;
  }
  return true;
}

}  // namespace tandrell
