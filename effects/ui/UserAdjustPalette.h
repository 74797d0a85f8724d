#pragma once
// The user's own members of the template-1946 family: their lists hold the
// user's definitions, which New, Edit and Delete maintain and which persist
// in the settings as records 0 to n - 1 followed by an empty record at n.
// Every command that needs a selected line shows 2147 and does nothing else.
// Record is the definition's type; it has a name. User-interface thread only.

#include <QPushButton>
#include <string>
#include <vector>

#include "effects/ui/AdjustPaletteBase.h"

// The parts that do not depend on the record's type.
class C_UserAdjustPaletteBase : public C_AdjustPaletteBase {
public:
    using C_AdjustPaletteBase::C_AdjustPaletteBase;

protected:
    // 2147 "First you must select an operation from the list".
    static void ShowSelectFirst();
    // The selected line once the user confirmed its deletion, else -1 (2147
    // shown when none is selected).
    int RowToDelete() const;
    // The position kept in the section's "CurrentUserDef", held to the list.
    static int ReadCurrentRow(UINT section, int count);

    void OnNothingSelected() override { ShowSelectFirst(); }
};

template <class Record>
class C_UserAdjustPalette : public C_UserAdjustPaletteBase {
public:
    const std::vector<Record>& GetRecords() const { return m_records; }

    // New (1282): a new record through the definition dialog, appended on OK.
    void OnNew() {
        Record record = NewRecord();
        if (!EditRecord(record))
            return;
        m_records.push_back(record);
        AppendRow(record.name);
    }
    // Edit (1281): a copy of the selected record through the definition
    // dialog; OK replaces the record and its line.
    void OnEdit() {
        const int row = GetSelectedRow();
        if (row < 0) {
            ShowSelectFirst();
            return;
        }
        Record record = m_records[static_cast<size_t>(row)];
        if (!EditRecord(record))
            return;
        m_records[static_cast<size_t>(row)] = record;
        RenameRow(row, record.name);
    }
    // Delete (1280): the selected record once the user confirms.
    void OnDelete() {
        const int row = RowToDelete();
        if (row < 0)
            return;
        m_records.erase(m_records.begin() + row);
        RemoveRow(row);
    }

protected:
    C_UserAdjustPalette(int kind, UINT titleId, int helpId, C_AdjustPaletteFrame* frame, QWidget* parent)
        : C_UserAdjustPaletteBase(kind, titleId, helpId, frame, parent) {
        connect(GetDlgItem<QPushButton>(IDC_PALETTE_NEW), &QPushButton::clicked, this, [this] { OnNew(); });
        connect(GetDlgItem<QPushButton>(IDC_PALETTE_EDIT), &QPushButton::clicked, this, [this] { OnEdit(); });
        connect(GetDlgItem<QPushButton>(IDC_PALETTE_DELETE), &QPushButton::clicked, this,
                [this] { OnDelete(); });
    }

    // The record a New starts from.
    virtual Record NewRecord() const = 0;
    // Opens the definition dialog on the record; true when it ended with OK.
    virtual bool EditRecord(Record& record) = 0;

    // Records 0, 1, 2, ... until one cannot be read, or the fallback alone;
    // the list shows their names with the kept position (0 for the fallback) selected.
    template <class Load>
    void LoadRecords(Load load, const Record& fallback, UINT section) {
        m_records.clear();
        Record record;
        for (int n = 0; load(n, record); ++n)
            m_records.push_back(record);
        int selected = 0;
        if (m_records.empty())
            m_records.push_back(fallback);
        else
            selected = ReadCurrentRow(section, static_cast<int>(m_records.size()));
        std::vector<std::string> names;
        for (const Record& r : m_records)
            names.push_back(r.name);
        FillList(names, selected);
    }
    // Every record, then the empty record after the last.
    template <class Save>
    void SaveRecords(Save save, const Record& empty) const {
        const int count = static_cast<int>(m_records.size());
        for (int n = 0; n < count; ++n)
            save(n, m_records[static_cast<size_t>(n)]);
        save(count, empty);
    }

    std::vector<Record> m_records;
};
