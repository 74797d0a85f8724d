// The catalog view's Catalog, File and View commands with their enable rules.
#include <string>

#include "browser/ui/BrowserHost.h"
#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogHost.h"
#include "browser/ui/CatalogView.h"
#include "common/ui/ShellDialogs.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/CatalogIds.h"
#include "resources/ids/ViewIds.h"

namespace catalog_view_commands {

// The text with its first "%d" replaced by the number.
std::string WithNumber(std::string text, int number) {
    const std::size_t at = text.find("%d");
    // Text without a "%d" comes back unchanged. With one, "Remove %d records?" and 12 give "Remove
    // 12 records?"; the 2 in the replace call is the length of the placeholder, not of the number.
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

// The original-image adjustments: C_Image::ApplyColorAdjustment's kinds
// (image/ColorRange.h, whose names clash with the layer adjustments' in one
// unity build) and their steps.
constexpr int kGammaKind = 5;
constexpr int kContrastKind = 4;
// Size of one step per command. The down commands pass the same constants negated, so gamma moves
// by -10 or 10 and contrast by -4 or 4.
constexpr int kGammaStep = 10;
constexpr int kContrastStep = 4;

}  // namespace catalog_view_commands

// Without a document the answer is FALSE unless a slide show runs. Nothing is cached: the enable
// rules ask again through the idle lambda each time a command's state is updated.
BOOL C_BrowseView::IsIdle() const {
    C_BrowseDoc* doc = GetDocument();
    return (doc && !doc->IsBusy()) || m_bSlideShow ? TRUE : FALSE;
}

// Receives a rule's finished result from enableWhen. Commands that also change their text or check
// mark use the CCmdUI directly instead.
void C_BrowseView::UpdateCommand(CCmdUI* ui, BOOL enabled) {
    ui->Enable(enabled);
}

// The folder is asked for before the document is touched, so cancelling the dialog changes
// nothing. FO_MOVE picks the move title and another operation gets the copy title, while the
// operation itself is passed on as given.
void C_BrowseView::PickFolderAndTransfer(UINT operation) {
    C_BrowseDoc* doc = GetDocument();
    if (!doc)
        return;
    const UINT title = operation == FO_MOVE ? IDS_CATALOG_MOVE_DEST_TITLE : IDS_CATALOG_COPY_DEST_TITLE;
    std::string folder;
    if (!BrowseForFolder(LoadStr(title), folder, this))
        return;
    // The destination goes in by pointer because the delete command calls the same method with
    // nullptr, having no destination. AfterListChange follows whatever the outcome, as no result
    // is looked at here.
    doc->FileOperation(operation, &folder);
    AfterListChange();
}

// Runs once, from the constructor. The handlers outlive this call, so they capture the small
// helper lambdas by value, and those look the document up at the moment of use rather than holding
// a pointer taken now.
void C_BrowseView::RegisterCommands() {
    using namespace catalog_view_commands;
    auto doc = [this] { return GetDocument(); };
    // A view without a document counts 0 records and 0 selected, which makes conditions such as
    // records() >= 1 fail without a separate null test.
    auto records = [this] {
        C_BrowseDoc* d = GetDocument();
        return d ? d->GetRecordCount() : 0;
    };
    auto selected = [this] {
        C_BrowseDoc* d = GetDocument();
        return d ? d->GetSelectedCount() : 0;
    };
    // The rule is copied into the handler because the parameter is gone once enableWhen returns.
    // It is evaluated at each state update, not here.
    auto enableWhen = [this](UINT id, std::function<bool()> rule) {
        OnUpdateCommandUI(id, [this, rule](CCmdUI* ui) { UpdateCommand(ui, rule() ? TRUE : FALSE); });
    };
    auto idle = [this] { return IsIdle() != FALSE; };

    // Original-image adjustments
    OnCommandId(ID_CATALOG_GAMMA_DOWN, [this] { AdjustOriginalImage(kGammaKind, -kGammaStep); });
    // The four adjustment commands have no enable rule here: AdjustOriginalImage returns without
    // effect when no valid original image is loaded.
    OnCommandId(ID_CATALOG_GAMMA_UP, [this] { AdjustOriginalImage(kGammaKind, kGammaStep); });
    OnCommandId(ID_CATALOG_CONTRAST_DOWN, [this] { AdjustOriginalImage(kContrastKind, -kContrastStep); });
    OnCommandId(ID_CATALOG_CONTRAST_UP, [this] { AdjustOriginalImage(kContrastKind, kContrastStep); });

    // Navigation
    OnCommandId(ID_KEY_HOME, [this] { OnRecordHome(); });
    OnCommandId(ID_KEY_END, [this] { OnRecordEnd(); });
    OnCommandId(ID_KEY_LEFT, [this] { OnRecordLeft(); });
    OnCommandId(ID_KEY_RIGHT, [this] { OnRecordRight(); });
    OnCommandId(ID_KEY_UP, [this] { OnRecordUp(); });
    OnCommandId(ID_KEY_DOWN, [this] { OnRecordDown(); });
    OnCommandId(ID_KEY_PAGE_UP, [this] { OnRecordPageUp(); });
    OnCommandId(ID_KEY_PAGE_DOWN, [this] { OnRecordPageDown(); });
    OnCommandId(ID_CATALOG_OPEN_RECORD, [this] { OnRecordOpen(); });

    OnCommandId(ID_CATALOG_SCAN_FOLDER, [this, doc] {
        std::string folder;
        if (!BrowseForFolder(LoadStr(IDS_CATALOG_SCAN_FOLDER_TITLE), folder, this))
            return;
        // A scan that cannot start is reported as lack of memory; a cancelled folder dialog has
        // already returned without a message.
        if (!doc()->StartScan(folder, TRUE))
            AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
    });
    enableWhen(ID_CATALOG_SCAN_FOLDER, idle);

    OnCommandId(ID_CATALOG_CONVERT_FILES, [this, doc] {
        // With no dialog service installed the command does nothing. The result is not needed,
        // since the conversion gets the document itself.
        if (C_CatalogViewDialogs* dialogs = GetCatalogViewDialogs())
            dialogs->FormatConversion(this, doc());
    });
    enableWhen(ID_CATALOG_CONVERT_FILES, [idle, selected] { return selected() >= 1 && idle(); });

    OnCommandId(ID_CATALOG_DELETE_FILES, [this, doc] {
        doc()->FileOperation(FO_DELETE, nullptr);
        AfterListChange();
    });
    enableWhen(ID_CATALOG_DELETE_FILES, [idle, selected] { return selected() >= 1 && idle(); });

    OnCommandId(ID_CATALOG_REMOVE_RECORDS, [this, doc, selected] {
        // The question shows the selection count at the moment of the command. An answer other
        // than IDYES leaves the records as they are.
        const std::string question = WithNumber(LoadStr(IDS_CATALOG_CONFIRM_REMOVE), selected());
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        doc()->RemoveSelectedRecords();
        AfterListChange();
    });
    enableWhen(ID_CATALOG_REMOVE_RECORDS, [idle, selected] { return selected() >= 1 && idle(); });

    OnCommandId(ID_CATALOG_FIND_RECORD, [this] {
        C_CatalogViewDialogs* dialogs = GetCatalogViewDialogs();
        if (!dialogs)
            return;
        // The dialog edits copies, so cancelling keeps the previous find text and option for
        // Repeat Find.
        std::string text = m_strFind;
        BOOL inTitles = m_bFindInTitles;
        if (dialogs->FindRecord(this, text, inTitles) != IDOK)
            return;
        m_strFind = text;
        m_bFindInTitles = inTitles;
        // Empty text is stored too: it starts no search and, through the rule of
        // ID_CATALOG_REPEAT_FIND, disables repeating until a new text is entered.
        if (!m_strFind.empty())
            FindFrom(-1);
    });
    enableWhen(ID_CATALOG_FIND_RECORD, [idle, records] { return records() >= 1 && idle(); });

    OnCommandId(ID_CATALOG_PROPERTIES, [this, doc] {
        doc()->OnCatalogProperties();
        // After the properties call the catalog may store no thumbnails. The two modes that draw
        // them then give way to titles; the title and original modes stay as they are.
        if (!doc()->StoresThumbnails() && (m_nMode == kModeBoth || m_nMode == kModeThumbnail))
            SetMode(kModeTitle);
    });
    enableWhen(ID_CATALOG_PROPERTIES, idle);

    OnCommandId(ID_CATALOG_RECORD_PROPERTIES, [this, doc] { doc()->EditRecordProperties(m_nCurrent); });
    enableWhen(ID_CATALOG_RECORD_PROPERTIES, [idle, selected] { return selected() >= 1 && idle(); });

    // Starting one past the current record makes the search advance instead of finding the same
    // record again. With record 4 current, Find begins at 4 and Repeat Find at 5; with none
    // current (-1) it begins at 0.
    OnCommandId(ID_CATALOG_REPEAT_FIND, [this] { FindFrom(m_nCurrent + 1); });
    enableWhen(ID_CATALOG_REPEAT_FIND,
               [this, idle, records] { return !m_strFind.empty() && records() >= 1 && idle(); });

    // The list itself stays the same, so a repaint is enough here: Redraw serves this view and
    // NotifyCurrentRecord the document's other views.
    OnCommandId(ID_CATALOG_SELECT_ALL, [this, doc] {
        doc()->SelectAll();
        Redraw();
        NotifyCurrentRecord();
    });
    enableWhen(ID_CATALOG_SELECT_ALL, [idle, records] { return records() >= 1 && idle(); });

    OnCommandId(ID_CATALOG_SORT_RECORDS, [this, doc] {
        C_CatalogViewDialogs* dialogs = GetCatalogViewDialogs();
        // The dialog fills the six keys on IDOK. The rule below asks for at least two records,
        // since one alone has no order to change.
        int keys[6] = {};
        if (!dialogs || dialogs->SortRecords(this, keys) != IDOK)
            return;
        doc()->SortRecords(keys);
        AfterListChange();
    });
    enableWhen(ID_CATALOG_SORT_RECORDS, [idle, records] { return records() >= 2 && idle(); });

    OnCommandId(ID_CATALOG_SLIDESHOW, [this] { OnStartSlideShow(); });
    enableWhen(ID_CATALOG_SLIDESHOW, [idle, records] { return records() >= 1 && idle(); });

    OnCommandId(ID_CATALOG_UPDATE, [doc] {
        // One command both starts and stops the update: while the document is busy it asks for a
        // cancel, otherwise it starts.
        if (doc()->IsBusy()) {
            doc()->RequestCancel();
        } else if (!doc()->StartUpdate()) {
            AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        }
    });
    // This command must stay enabled while the document is busy, or a running job could not be
    // stopped from here, so it does not use the idle rule. Its text follows the same IsBusy test
    // as the handler.
    OnUpdateCommandUI(ID_CATALOG_UPDATE, [doc](CCmdUI* ui) {
        ui->Enable(TRUE);
        ui->SetText(LoadStr(doc() && doc()->IsBusy() ? IDS_CATALOG_STOP_UPDATE : IDS_CATALOG_UPDATE));
    });

    OnCommandId(ID_CATALOG_COPY_FILES, [this] { PickFolderAndTransfer(FO_COPY); });
    enableWhen(ID_CATALOG_COPY_FILES, [idle, selected] { return selected() >= 1 && idle(); });
    OnCommandId(ID_CATALOG_MOVE_FILES, [this] { PickFolderAndTransfer(FO_MOVE); });
    enableWhen(ID_CATALOG_MOVE_FILES, [idle, selected] { return selected() >= 1 && idle(); });

    OnCommandId(ID_FILE_DELETE, [doc] { doc()->DeleteCatalogFile(); });
    enableWhen(ID_FILE_DELETE, idle);

    OnCommandId(ID_CATALOG_RENAME_FILE, [this, doc] {
        C_CatalogViewDialogs* dialogs = GetCatalogViewDialogs();
        std::string title;
        // The current record's title is offered as the starting name, and the same record is then
        // renamed.
        doc()->GetRecordTitle(m_nCurrent, title);
        std::string newName;
        if (!dialogs || dialogs->RenameFile(this, title, newName) != IDOK)
            return;
        doc()->RenameRecordFile(m_nCurrent, newName);
        Redraw();
        NotifyCurrentRecord();
    });
    // Exactly one selected record, because the dialog returns a single new name; the serial rename
    // below accepts one or more.
    enableWhen(ID_CATALOG_RENAME_FILE, [idle, selected] { return selected() == 1 && idle(); });

    OnCommandId(ID_CATALOG_SERIAL_RENAME, [this, doc] {
        doc()->SerialRename();
        Redraw();
        NotifyCurrentRecord();
    });
    enableWhen(ID_CATALOG_SERIAL_RENAME, [idle, selected] { return selected() >= 1 && idle(); });

    // Close: the frame's, once idle.
    enableWhen(ID_FILE_CLOSE, idle);

    OnCommandId(ID_FILE_PAGE_SETUP, [this] {
        if (C_CatalogHost* host = GetCatalogHost())
            host->RunPageSetupDialog(this);
    });
    OnCommandId(ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnCommandId(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    // Page setup, printing and preview share one rule: at least one record, and idle.
    for (UINT id : {ID_FILE_PAGE_SETUP, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW})
        enableWhen(id, [idle, records] { return records() >= 1 && idle(); });

    // View > Record Display
    const struct {
        UINT id;
        int mode;
    } modes[] = {{ID_RECORD_DISPLAY_BOTH, kModeBoth},
                 {ID_RECORD_DISPLAY_THUMBNAIL, kModeThumbnail},
                 {ID_RECORD_DISPLAY_TITLE, kModeTitle},
                 {ID_RECORD_DISPLAY_ORIGINAL, kModeOriginal}};
    for (const auto& entry : modes) {
        // The table is local to this function, so the handlers capture the mode number by value
        // and do not refer to the table row.
        const int mode = entry.mode;
        OnCommandId(entry.id, [this, mode] { SetMode(mode); });
        OnUpdateCommandUI(entry.id, [this, doc, mode](CCmdUI* ui) {
            // Titles can be shown for any catalog; the other three modes, the original image
            // included, need a catalog that stores thumbnails. The idle state plays no part, so
            // the mode can be changed while the document is busy.
            ui->Enable(mode == kModeTitle || (doc() && doc()->StoresThumbnails()) ? TRUE : FALSE);
            ui->SetCheck(m_nMode == mode ? 1 : 0);
        });
    }
}
