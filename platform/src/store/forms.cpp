// Forms: the built-in list followed by the forms added on this machine, in the order added.
#include "store/builtin_forms.hpp"
#include "store/registry_keys.hpp"
#include "store/spooler_common.hpp"
#include "text.hpp"

using namespace plat;
using namespace plat::store;

namespace {

// AddFormW rejects names longer than this many UTF-16 units.
constexpr size_t kMaxFormName = 63;

// Flags default to FORM_BUILTIN, so rows made from the built-in table need not set them. Stored
// rows take their flags from the table.
struct FormRow {
    std::u16string name;
    DWORD flags = FORM_BUILTIN;
    SIZEL size{};
    RECTL area{};
};

// Built-in forms come first, each with an imageable area that is the whole sheet, e.g. width 100
// and length 200 give {0, 0, 100, 200}. Stored forms follow in rowid order. A failed query leaves
// the list short, and only s reports it, so callers check s.Failed().
std::vector<FormRow> LoadForms(Session& s) {
    std::vector<FormRow> rows;
    for (size_t i = 0; i < kBuiltinFormCount; ++i) {
        const BuiltinForm& f = kBuiltinForms[i];
        FormRow row;
        row.name = f.name;
        row.size = {static_cast<LONG>(f.width), static_cast<LONG>(f.length)};
        row.area = {0, 0, static_cast<LONG>(f.width), static_cast<LONG>(f.length)};
        rows.push_back(row);
    }
    Stmt q(s.Db(), "SELECT name, flags, cx, cy, left_edge, top_edge, right_edge, bottom_edge "
                   "FROM forms ORDER BY rowid");
    while (q.Step()) {
        FormRow row;
        row.name = Utf8ToUtf16(q.Text(0));
        row.flags = static_cast<DWORD>(q.Int(1));
        row.size = {static_cast<LONG>(q.Int(2)), static_cast<LONG>(q.Int(3))};
        row.area = {static_cast<LONG>(q.Int(4)), static_cast<LONG>(q.Int(5)),
                    static_cast<LONG>(q.Int(6)), static_cast<LONG>(q.Int(7))};
        rows.push_back(row);
    }
    return rows;
}

// Forms belong to the machine: any open printer or the server reads them; changing them needs
// administer rights on the handle.
bool CheckFormHandle(HANDLE h, bool change, Session& s) {
    // A server handle needs SERVER_ACCESS_ADMINISTER only to change forms. A printer handle needs
    // PRINTER_ACCESS_ADMINISTER to change them and PRINTER_ACCESS_USE to read them.
    auto object = PrinterFromHandle(h);
    if (!object) return false;
    if (!s.Ok()) return Fail(s.Error(ERROR_CANTOPEN));
    if (object->target == PrinterObject::Target::Server) {
        if (change && !(object->access & SERVER_ACCESS_ADMINISTER)) return Fail(ERROR_ACCESS_DENIED);
        return true;
    }
    return CheckPrinter(s, *object, change ? PRINTER_ACCESS_ADMINISTER : PRINTER_ACCESS_USE);
}

void Fill(FORM_INFO_1W& r, Packer& p, const FormRow& row) {
    r.Flags = row.flags;
    r.pName = p.Str(row.name);
    r.Size = row.size;
    r.ImageableArea = row.area;
}

} // namespace

PLATAPI BOOL EnumFormsW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                        LPDWORD returned) {
    // Both counts are zeroed before any check, so every failure reports zero.
    if (!needed || !returned) return Fail(ERROR_INVALID_PARAMETER);
    *needed = 0;
    *returned = 0;
    Session s;
    if (!CheckFormHandle(printer, false, s)) return FALSE;
    if (level != 1) return Fail(ERROR_INVALID_LEVEL);
    std::vector<FormRow> rows = LoadForms(s);
    if (s.Failed()) return Fail(s.Error(ERROR_CANTREAD));
    // PackRecords reports the needed size and fails when the buffer is too small. *returned is set
    // only after the records are packed.
    if (!PackRecords<FORM_INFO_1W>(rows.size(), buffer, size, needed,
                                   [&](FORM_INFO_1W& r, Packer& p, size_t i) {
                                       Fill(r, p, rows[i]);
                                   }))
        return FALSE;
    *returned = static_cast<DWORD>(rows.size());
    return TRUE;
}

PLATAPI BOOL GetFormW(HANDLE printer, LPWSTR formName, DWORD level, LPBYTE buffer, DWORD size,
                      LPDWORD needed) {
    if (!needed || !formName) return Fail(ERROR_INVALID_PARAMETER);
    *needed = 0;
    Session s;
    if (!CheckFormHandle(printer, false, s)) return FALSE;
    if (level != 1) return Fail(ERROR_INVALID_LEVEL);
    // Names match without regard to case, and the first match wins.
    for (const FormRow& row : LoadForms(s)) {
        if (!EqualsNoCase(row.name, formName)) continue;
        return PackRecords<FORM_INFO_1W>(1, buffer, size, needed,
                                         [&](FORM_INFO_1W& r, Packer& p, size_t) {
                                             Fill(r, p, row);
                                         });
    }
    // Reached when no form has that name, including when LoadForms stopped early.
    return Fail(s.Error(ERROR_INVALID_FORM_NAME));
}

PLATAPI BOOL AddFormW(HANDLE printer, DWORD level, LPBYTE form) {
    Session s;
    if (!CheckFormHandle(printer, true, s)) return FALSE;
    if (level != 1) return Fail(ERROR_INVALID_LEVEL);
    auto* fi = reinterpret_cast<FORM_INFO_1W*>(form);
    // The name must be present, not empty, and at most kMaxFormName units long.
    if (!fi || !fi->pName || !*fi->pName || std::u16string_view(fi->pName).size() > kMaxFormName)
        return Fail(s.Error(ERROR_INVALID_FORM_NAME));
    // Callers cannot add a form marked as built-in.
    if (fi->Flags & FORM_BUILTIN) return Fail(ERROR_INVALID_PARAMETER);
    const RECTL& a = fi->ImageableArea;
    // The area must lie inside the sheet and be non-empty. With Size 1000x2000, area {10, 10, 990,
    // 1990} passes, but right 1001 or left equal to right fails.
    if (fi->Size.cx <= 0 || fi->Size.cy <= 0 || a.left < 0 || a.top < 0 || a.right > fi->Size.cx ||
        a.bottom > fi->Size.cy || a.left >= a.right || a.top >= a.bottom)
        return Fail(ERROR_INVALID_FORM_SIZE);
    // The duplicate check and the insert run in one transaction and are committed together.
    Transaction t(s);
    if (!t.Began()) return Fail(s.Error(ERROR_CANTWRITE));
    // Duplicates are checked against built-in and stored names alike, without regard to case.
    for (const FormRow& row : LoadForms(s))
        if (EqualsNoCase(row.name, fi->pName)) return Fail(ERROR_FILE_EXISTS);
    if (s.Failed()) return Fail(s.Error(ERROR_CANTREAD));
    Stmt ins(s.Db(), "INSERT INTO forms(folded, name, flags, cx, cy, left_edge, top_edge, "
                     "right_edge, bottom_edge) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    // The folded name is the key DeleteFormW matches on. The name column keeps the caller's
    // spelling.
    ins.Bind(1, FoldedUtf8(fi->pName)).Bind(2, Utf16ToUtf8(fi->pName))
        .Bind(3, static_cast<int64_t>(fi->Flags)).Bind(4, fi->Size.cx).Bind(5, fi->Size.cy)
        .Bind(6, a.left).Bind(7, a.top).Bind(8, a.right).Bind(9, a.bottom);
    if (!ins.Run()) return Fail(s.Error(ERROR_CANTWRITE));
    return t.Commit() ? TRUE : Fail(s.Error(ERROR_CANTWRITE));
}

PLATAPI BOOL DeleteFormW(HANDLE printer, LPWSTR formName) {
    if (!formName) return Fail(ERROR_INVALID_PARAMETER);
    Session s;
    if (!CheckFormHandle(printer, true, s)) return FALSE;
    // Built-in forms cannot be deleted. They are refused before the store is touched.
    for (size_t i = 0; i < kBuiltinFormCount; ++i)
        if (EqualsNoCase(kBuiltinForms[i].name, formName)) return Fail(ERROR_INVALID_PARAMETER);
    Transaction t(s);
    if (!t.Began()) return Fail(s.Error(ERROR_CANTWRITE));
    Stmt del(s.Db(), "DELETE FROM forms WHERE folded = ?1");
    if (!del.Bind(1, FoldedUtf8(formName)).Run()) return Fail(s.Error(ERROR_CANTWRITE));
    // No row changed, so no stored form has that folded name.
    if (s.Changes() == 0) return Fail(s.Error(ERROR_INVALID_FORM_NAME));
    return t.Commit() ? TRUE : Fail(s.Error(ERROR_CANTWRITE));
}
