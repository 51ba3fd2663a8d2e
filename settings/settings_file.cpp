#include "settings/settings_file.h"

#include <cstdint>
#include <string>

namespace tandrell {
namespace {

constexpr const char* kNoWindowsDirectoryText = "Could Not Find Windows Directory";
constexpr const char* kReselectText = "Error in TANDRELL.INI - ReSelect Options";
constexpr const char* kMigrateText =
    "Replacing TANDRL82.INI with new TANDRELL.INI - please reset your Options";
constexpr const char* kUpgradeText =
    "Replacing TANDRELL.INI with upgraded TANDRELL.INI - please reset your Options";

// The value that stands for a key missing from the file.
constexpr int16_t kMissing = 2;

void ErrorBox(Ui& ui, std::string_view text) {
  ui.MessageBox(nullptr, text, "Error", MbIcon::Exclamation, MbButtons::Ok);
}

void NoticeBox(Ui& ui, std::string_view text) {
  ui.MessageBox(nullptr, text, "Error", MbIcon::Information, MbButtons::Ok);
}

// Reads one option key; missing gives 2. The fields are 16 bits wide and take the low 16 bits of
// the number read, as they did under Windows: 65538 in a hand-edited file reads as 2, that is as
// missing, just like 4294967298.
int16_t ReadFlag(ProfileService& profile, const char* key) {
  int v = profile.GetInt(kSettingsSection, key, kMissing, kSettingsFileName);
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned>(v)));
}

// A key the user has to choose again when it is missing: reported at once, left at 2.
void ReadReported(Services& sv, int16_t& field, const char* key) {
  field = ReadFlag(sv.profile, key);
  if (field == kMissing) ErrorBox(sv.ui, kReselectText);
}

// A key that takes its default when missing, written back without a word.
void ReadSilent(Services& sv, int16_t& field, const char* key, int16_t def) {
  field = ReadFlag(sv.profile, key);
  if (field == kMissing) {
    field = def;
    sv.profile.WriteString(kSettingsSection, key, std::to_string(def), kSettingsFileName);
  }
}

std::string HostName(ProfileService& profile, const char* file) {
  return profile.HostPath(file).value_or(file);
}

void FillDialogStates(SharedState& st) {
  const Settings& s = st.settings;
  for (const MirroredFlag& f : kMirroredFlags) st.options.*f.option = s.*f.setting;
  st.include.Incl = s.Incl;
  st.include.Excl = s.Excl;
  st.include.ExtList = s.ExtString;
}

}  // namespace

void LoadSettings(Services& sv, SharedState& st) {
  ProfileService& profile = sv.profile;
  Settings& s = st.settings;

  if (!profile.WindowsDirectory()) {
    ErrorBox(sv.ui, kNoWindowsDirectoryText);
    return;
  }

  // The previous version's file is dropped, not converted: its options are chosen again.
  if (profile.Exists(kOldSettingsFileName)) {
    NoticeBox(sv.ui, kMigrateText);
    if (!profile.Erase(kOldSettingsFileName)) {
      throw FatalIoError("delete", HostName(profile, kOldSettingsFileName), profile.LastError());
    }
    SaveSettings(sv, st);
  }

  if (!profile.Exists(kSettingsFileName)) {
    SaveSettings(sv, st);
    return;
  }

  ReadReported(sv, s.TwynOnly, "TwynOnly");
  ReadReported(sv, s.Add1To2, "Add1To2");
  ReadReported(sv, s.AddBothWays, "AddBothWays");
  ReadSilent(sv, s.CleanUp, "CleanUp", 0);
  ReadReported(sv, s.ConfirmEveryFile, "ConfirmEveryFile");
  ReadReported(sv, s.CreateBackup, "CreateBackup");

  s.CreateNewDir = ReadFlag(profile, "CreateNewDir");
  if (s.CreateNewDir == kMissing) {
    // A file from before CreateNewDir existed: start it afresh from the values held now. The
    // keys after CreateNewDir are not read; they keep their values.
    s.CreateNewDir = 0;
    if (!profile.Truncate(kSettingsFileName)) {
      throw FatalIoError("empty", HostName(profile, kSettingsFileName), profile.LastError());
    }
    NoticeBox(sv.ui, kUpgradeText);
    SaveSettings(sv, st);
  } else {
    ReadReported(sv, s.SelectSeparate, "SelectSeparate");
    ReadReported(sv, s.UseDir1, "UseDir1");
    ReadReported(sv, s.UseDir1And, "UseDir1And");
    ReadSilent(sv, s.UseSubOnly, "UseSubOnly", 0);
    ReadReported(sv, s.UseBatchFile, "UseBatchFile");

    st.Dir1Path = profile.GetString(kSettingsSection, "Path1", "", kMaxPath + 1, kSettingsFileName);
    st.Dir2Path = profile.GetString(kSettingsSection, "Path2", "", kMaxPath + 1, kSettingsFileName);

    ReadSilent(sv, s.Incl, "Incl", 0);
    ReadSilent(sv, s.Excl, "Excl", 1);

    // "*" cannot be typed as a list of extensions; it is the mark of a missing key.
    s.ExtString =
        profile.GetString(kSettingsSection, "ExtString", "*", kMaxExtString + 1, kSettingsFileName);
    if (s.ExtString == "*") {
      s.ExtString.clear();
      profile.WriteString(kSettingsSection, "ExtString", "", kSettingsFileName);
    }
  }

  FillDialogStates(st);
  ParseExtensionList(st);
}

void SaveSettings(Services& sv, SharedState& st) {
  if (!sv.profile.WindowsDirectory()) {
    ErrorBox(sv.ui, kNoWindowsDirectoryText);
    return;
  }
  const Settings& s = st.settings;
  const std::pair<const char*, int16_t> flags[] = {
      {"TwynOnly", s.TwynOnly},
      {"Add1To2", s.Add1To2},
      {"AddBothWays", s.AddBothWays},
      {"CleanUp", s.CleanUp},
      {"ConfirmEveryFile", s.ConfirmEveryFile},
      {"CreateBackup", s.CreateBackup},
      {"CreateNewDir", s.CreateNewDir},
      {"SelectSeparate", s.SelectSeparate},
      {"UseDir1", s.UseDir1},
      {"UseDir1And", s.UseDir1And},
      {"UseSubOnly", s.UseSubOnly},
      {"UseBatchFile", s.UseBatchFile},
      {"Incl", s.Incl},
      {"Excl", s.Excl},
  };
  for (const auto& [key, value] : flags) {
    if (!sv.profile.WriteString(kSettingsSection, key, std::to_string(value), kSettingsFileName)) {
      ErrorBox(sv.ui, kSettingsWriteErrorText);
    }
  }
  if (!sv.profile.WriteString(kSettingsSection, "ExtString", s.ExtString, kSettingsFileName)) {
    ErrorBox(sv.ui, kSettingsWriteErrorText);
  }
}

}  // namespace tandrell
