#pragma once

namespace tandrell {

// The control identifiers of the dialog templates: the one place the templates and the code that
// addresses their controls take them from. An identifier is the value a dialog's Command
// handler receives for its control, and for the buttons that end a dialog it is also the
// dialog's result.

// Controls that nothing refers to (icons, labels).
inline constexpr int kNoId = -1;

// The standard buttons: Enter presses OK (or the default button); Escape and the main window's
// frame close report Cancel.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// The main window's three layouts.
inline constexpr int kIdDone = kIdOk;    // "Done" ends the main window as OK does
inline constexpr int kIdDir1List = 105;  // the directory list of Dir 1
inline constexpr int kIdPairList = 105;  // the pair list of the batch layout, in the same place
inline constexpr int kIdDir2List = 106;
inline constexpr int kIdDir1Field = 108;
inline constexpr int kIdDir2Field = 109;
inline constexpr int kIdOptions = 110;
inline constexpr int kIdTwyn = 111;
inline constexpr int kIdBatchBox = 112;
inline constexpr int kIdEdit = 113;
inline constexpr int kIdHelp = 120;

// DIALOG_OPTIONS: the directory selection modes, the file twyn modes, the check boxes and the
// button that opens DIALOG_INCLUDE.
inline constexpr int kIdTwynOnly = 130;
inline constexpr int kIdAdd1To2 = 131;
inline constexpr int kIdAddBothWays = 132;
inline constexpr int kIdCleanUp = 133;
inline constexpr int kIdSelectSeparate = 134;
inline constexpr int kIdUseDir1 = 135;
inline constexpr int kIdUseDir1And = 136;
inline constexpr int kIdUseSubOnly = 137;
inline constexpr int kIdUseBatchFile = 138;
inline constexpr int kIdConfirmEveryFile = 140;
inline constexpr int kIdCreateBackup = 141;
inline constexpr int kIdCreateNewDir = 142;
inline constexpr int kIdSaveAsDefault = 143;
inline constexpr int kIdIncludeButton = 144;
// Both group boxes of DIALOG_OPTIONS carry this identifier; nothing refers to it.
inline constexpr int kIdOptionsGroupBox = 112;

// DIALOG_INCLUDE.
inline constexpr int kIdInclude = 145;
inline constexpr int kIdExclude = 146;
inline constexpr int kIdExtensions = 147;
// Its group box; nothing refers to it.
inline constexpr int kIdIncludeGroupBox = 154;

// The buttons of the confirmation and progress dialogs. Each ends its dialog with its
// identifier, which is the ConfirmResult of the same name.
inline constexpr int kIdCancelRun = 151;       // "Cancel Twyning" / "Cancel CleanUp"
inline constexpr int kIdNextFile = 152;        // "Next File"
inline constexpr int kIdOkToAll = 153;         // "OK To All" of the two transfer dialogs
inline constexpr int kIdDeletePair = 154;      // "Delete Pair" of the transfer dialog
inline constexpr int kIdOkToAllDeletes = 155;  // "OK To All" of the delete dialog

// The texts the confirmation and progress dialogs fill: the file and its date, then (for a
// transfer) the other file and its date.
inline constexpr int kIdFirstPath = 161;
inline constexpr int kIdFirstDate = 162;
inline constexpr int kIdSecondPath = 163;
inline constexpr int kIdSecondDate = 164;
// The transfer progress dialog's bars: the bytes done of the file in hand, and of the whole pair.
inline constexpr int kIdFileBar = 165;
inline constexpr int kIdPairBar = 166;

}  // namespace tandrell
