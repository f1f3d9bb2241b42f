// The words the window system itself puts on the sheets, in the user's language, for each of the
// sixteen languages of the driver package: the sheet's own buttons in both looks and the printer
// sheet's title, the file dialogs and message boxes that the Save/Restore page opens, and the
// colour-adjustment dialog of the Advanced page, as a desktop of that language words them. Every
// text also fits its control.
//
// The dialogs' pictures are kept in sheet-pictures/languages/ of the build directory.
#include <fstream>

#include "plat/htui.h"
#include "render_cases.h"
#include "../rendered_fit.h"
#include "sheet_fixture.h"

namespace {

using namespace sheettest;
using namespace renderfit;

// A desktop's words, by language.
struct Words {
    const char* code;
    LANGID id;
    const char16_t *ok, *cancel, *apply, *help;
    const char16_t *yes, *no;
    const char16_t *openTitle, *saveTitle, *openButton, *saveButton, *fileNameLabel;
    const char16_t* properties; // the printer sheet's title, of the printer "desk"
    // The colour-adjustment dialog: its title, a slider's caption, the illuminant's label, the
    // default button.
    const char16_t *colourAdjustment, *contrast, *illuminant, *defaultButton;
};
const Words kWords[] = {
    {"eng", 0x0809, u"OK", u"Cancel", u"&Apply", u"Help", u"&Yes", u"&No", u"Open", u"Save As", u"&Open", u"&Save",
     u"File &name:", u"desk Properties",
     u"Color Adjustment", u"Contrast", u"Illuminant", u"&Default"},
    {"usa", 0x0409, u"OK", u"Cancel", u"&Apply", u"Help", u"&Yes", u"&No", u"Open", u"Save As", u"&Open", u"&Save",
     u"File &name:", u"desk Properties",
     u"Color Adjustment", u"Contrast", u"Illuminant", u"&Default"},
    {"deu", 0x0407, u"OK", u"Abbrechen", u"Ü&bernehmen", u"Hilfe", u"&Ja", u"&Nein", u"Öffnen", u"Speichern unter",
     u"Ö&ffnen", u"&Speichern", u"Datei&name:", u"Eigenschaften von desk",
     u"Farbanpassung", u"Kontrast", u"Lichtart", u"&Standard"},
    {"fra", 0x040C, u"OK", u"Annuler", u"&Appliquer", u"Aide", u"&Oui", u"&Non", u"Ouvrir", u"Enregistrer sous",
     u"&Ouvrir", u"&Enregistrer", u"&Nom du fichier :", u"Propriétés de desk",
     u"Réglage des couleurs", u"Contraste", u"Illuminant", u"Par &défaut"},
    {"ita", 0x0410, u"OK", u"Annulla", u"&Applica", u"Guida", u"&Sì", u"&No", u"Apri", u"Salva con nome", u"&Apri",
     u"&Salva", u"&Nome file:", u"Proprietà - desk",
     u"Regolazione colori", u"Contrasto", u"Illuminante", u"&Predefinito"},
    {"spa", 0x0C0A, u"Aceptar", u"Cancelar", u"&Aplicar", u"Ayuda", u"&Sí", u"&No", u"Abrir", u"Guardar como",
     u"&Abrir", u"&Guardar", u"&Nombre de archivo:", u"Propiedades de desk",
     u"Ajuste de color", u"Contraste", u"Iluminante", u"&Predeterminado"},
    {"por", 0x0816, u"OK", u"Cancelar", u"&Aplicar", u"Ajuda", u"&Sim", u"&Não", u"Abrir", u"Guardar como",
     u"&Abrir", u"&Guardar", u"&Nome de ficheiro:", u"Propriedades de desk",
     u"Ajuste de cor", u"Contraste", u"Iluminante", u"&Predefinição"},
    {"plk", 0x0415, u"OK", u"Anuluj", u"&Zastosuj", u"Pomoc", u"&Tak", u"&Nie", u"Otwieranie", u"Zapisywanie jako",
     u"&Otwórz", u"&Zapisz", u"&Nazwa pliku:", u"Właściwości: desk",
     u"Dopasowanie kolorów", u"Kontrast", u"Źródło światła", u"&Domyślne"},
    {"rus", 0x0419, u"ОК", u"Отмена", u"П&рименить", u"Справка", u"&Да", u"&Нет", u"Открытие", u"Сохранение",
     u"&Открыть", u"&Сохранить", u"&Имя файла:", u"Свойства: desk",
     u"Настройка цвета", u"Контрастность", u"Источник света", u"По &умолчанию"},
    {"tur", 0x041F, u"Tamam", u"İptal", u"&Uygula", u"Yardım", u"&Evet", u"&Hayır", u"Aç", u"Farklı Kaydet", u"&Aç",
     u"&Kaydet", u"Dosya &adı:", u"desk Özellikleri",
     u"Renk Ayarı", u"Karşıtlık", u"Aydınlatıcı", u"&Varsayılan"},
    {"dan", 0x0406, u"OK", u"Annuller", u"&Anvend", u"Hjælp", u"&Ja", u"&Nej", u"Åbn", u"Gem som", u"&Åbn", u"&Gem",
     u"&Filnavn:", u"Egenskaber for desk",
     u"Farvejustering", u"Kontrast", u"Lyskilde", u"&Standard"},
    {"jpn", 0x0411, u"OK", u"キャンセル", u"適用(&A)", u"ヘルプ", u"はい(&Y)", u"いいえ(&N)", u"開く",
     u"名前を付けて保存", u"開く(&O)", u"保存(&S)", u"ファイル名(&N):", u"desk のプロパティ",
     u"色の調整", u"コントラスト", u"光源", u"既定値(&D)"},
    {"kor", 0x0412, u"확인", u"취소", u"적용(&A)", u"도움말", u"예(&Y)", u"아니요(&N)", u"열기", u"다른 이름으로 저장",
     u"열기(&O)", u"저장(&S)", u"파일 이름(&N):", u"desk 속성",
     u"색 조정", u"대비", u"광원", u"기본값(&D)"},
    {"chs", 0x0804, u"确定", u"取消", u"应用(&A)", u"帮助", u"是(&Y)", u"否(&N)", u"打开", u"另存为", u"打开(&O)",
     u"保存(&S)", u"文件名(&N):", u"desk 属性",
     u"颜色调整", u"对比度", u"光源", u"默认值(&D)"},
    {"cht", 0x0404, u"確定", u"取消", u"套用(&A)", u"說明", u"是(&Y)", u"否(&N)", u"開啟", u"另存新檔", u"開啟(&O)",
     u"儲存(&S)", u"檔案名稱(&N):", u"desk 內容",
     u"色彩調整", u"對比", u"光源", u"預設值(&D)"},
    {"rom", 0x0418, u"OK", u"Revocare", u"&Aplicare", u"Ajutor", u"&Da", u"&Nu", u"Deschidere", u"Salvare ca",
     u"&Deschidere", u"&Salvare", u"&Nume fișier:", u"Proprietăți desk",
     u"Ajustare culori", u"Contrast", u"Iluminant", u"Im&plicit"},
};

constexpr int kFileNameLabel = 0x0442; // the file dialogs' label of the name field
constexpr WORD kRestore = 11010, kSave = 11020, kDefaults = 11040; // the Save/Restore page
constexpr WORD kColourAdjustment = 10757;                           // the Advanced page

class SheetWords : public SheetTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        folder_ = OutFolder().parent_path() / "sheet-pictures" / "languages";
        fs::create_directories(folder_);
        TrvSetLocale(W().id, W().id);
        ASSERT_TRUE(AddPrinter(u"desk", u"Trelvo D400 (V2)"));
    }
    const Words& W() const { return kWords[GetParam()]; }
    std::string Name(const std::string& what) const { return std::string(W().code) + "-" + what; }

    // The sheet's own buttons say the desktop's words and show them whole.
    void CheckSheetButtons(const au::Dialog& sheet, const std::string& what) {
        EXPECT_EQ(sheet.Text(IDOK), W().ok) << what;
        EXPECT_EQ(sheet.Text(IDCANCEL), W().cancel) << what;
        EXPECT_EQ(sheet.Text(IDC_PROPSHEET_APPLYNOW), W().apply) << what;
        EXPECT_EQ(sheet.Text(IDHELP), W().help) << what;
        for (int id : {IDOK, IDCANCEL, IDC_PROPSHEET_APPLYNOW, IDHELP})
            if (HWND button = sheet.Item(id); button && IsWindowVisible(button))
                EXPECT_EQ(ControlOverflow(button), "") << what << " button " << id;
        EXPECT_TRUE(sheet.SavePng((folder_ / (Name(what) + ".png")).string()));
    }

    // Every text of a dialog whole in its control.
    void CheckFits(const au::Dialog& dialog, const std::string& what) {
        for (const std::string& problem : TextOverflows(dialog.Window())) ADD_FAILURE() << what << ": " << problem;
        EXPECT_TRUE(dialog.SavePng((folder_ / (Name(what) + ".png")).string()));
    }

    fs::path folder_;
};

TEST_P(SheetWords, TheSheetsButtonsAndItsDialogsSayTheDesktopsWords) {
    std::vector<BYTE> out;
    // The modern look: the chrome's buttons.
    OpenDocumentSheet(u"desk", DM_IN_PROMPT | DM_OUT_BUFFER, [&](au::Dialog& d, const au::DialogEvent&) {
        ASSERT_TRUE(d.Find(22001)) << "not the modern look";
        CheckSheetButtons(d, "modern");
        d.End(IDCANCEL);
    }, &out);

    // The classic look, and the dialogs of its Save/Restore page.
    UseClassicLook();
    const fs::path existing = RootFolder() / "kept.mds";
    std::ofstream(existing) << "settings";
    OpenDocumentSheet(u"desk", DM_IN_PROMPT | DM_OUT_BUFFER, [&](au::Dialog& d, const au::DialogEvent&) {
        CheckSheetButtons(d, "classic");
        const int pages = int(SendMessageW(d.Item(IDC_PROPSHEET_TABCONTROL), TCM_GETITEMCOUNT, 0, 0));
        for (int page = 0; page < pages && !GetDlgItem(d.CurrentPage(), kSave); ++page) d.SelectTab(page);

        // Save: a name that exists is asked about; No keeps the dialog open, which is cancelled.
        bool asked = false;
        au::OnDialog(au::Match::Kind(au::DialogKind::FileDialog), [&](au::Dialog& f, const au::DialogEvent& e) {
            EXPECT_EQ(e.caption, W().saveTitle);
            EXPECT_EQ(f.Text(IDOK), W().saveButton);
            EXPECT_EQ(f.Text(IDCANCEL), W().cancel);
            EXPECT_EQ(f.Text(pshHelp), W().help);
            EXPECT_EQ(f.Text(kFileNameLabel), W().fileNameLabel);
            CheckFits(f, "save");
            au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox), [&](au::Dialog& m, const au::DialogEvent&) {
                asked = true;
                EXPECT_EQ(m.Text(IDYES), W().yes);
                EXPECT_EQ(m.Text(IDNO), W().no);
                CheckFits(m, "replace");
                m.End(IDNO);
            });
            f.SetText(edt1, existing.u16string());
            f.Click(IDOK);
            f.End(IDCANCEL);
        });
        ASSERT_TRUE(d.Click(kSave));
        EXPECT_TRUE(asked);

        // Restore: the open dialog, cancelled.
        bool opened = false;
        au::OnDialog(au::Match::Kind(au::DialogKind::FileDialog), [&](au::Dialog& f, const au::DialogEvent& e) {
            opened = true;
            EXPECT_EQ(e.caption, W().openTitle);
            EXPECT_EQ(f.Text(IDOK), W().openButton);
            EXPECT_EQ(f.Text(IDCANCEL), W().cancel);
            CheckFits(f, "open");
            f.End(IDCANCEL);
        });
        ASSERT_TRUE(d.Click(kRestore));
        EXPECT_TRUE(opened);

        // The factory defaults: asked with OK and Cancel, cancelled, and told so with OK.
        int boxes = 0;
        au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox), [&](au::Dialog& m, const au::DialogEvent&) {
            ++boxes;
            EXPECT_EQ(m.Text(IDOK), W().ok);
            EXPECT_EQ(m.Text(IDCANCEL), W().cancel);
            CheckFits(m, "defaults");
            m.End(IDCANCEL);
        });
        au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox), [&](au::Dialog& m, const au::DialogEvent&) {
            ++boxes;
            EXPECT_EQ(m.Text(IDOK), W().ok);
            m.End(IDOK);
        });
        ASSERT_TRUE(d.Click(kDefaults));
        EXPECT_EQ(boxes, 2);

        // The Advanced page's colour-adjustment dialog, the window system's own, cancelled.
        for (int page = 0; page < pages && !GetDlgItem(d.CurrentPage(), kColourAdjustment); ++page) d.SelectTab(page);
        bool adjusted = false;
        au::OnDialog(au::Match::Named(HTUI_DIALOG_NAME), [&](au::Dialog& a, const au::DialogEvent& e) {
            adjusted = true;
            EXPECT_EQ(e.caption, std::u16string(u"Trelvo D400 (V2) - ") + W().colourAdjustment);
            EXPECT_EQ(a.Text(HTUI_CONTRAST + HTUI_CAPTION_OFFSET), W().contrast);
            EXPECT_EQ(a.Text(HTUI_ILLUMINANT + HTUI_CAPTION_OFFSET), W().illuminant);
            EXPECT_EQ(a.Text(HTUI_DEFAULT), W().defaultButton);
            EXPECT_EQ(a.Text(IDOK), W().ok);
            EXPECT_EQ(a.Text(IDCANCEL), W().cancel);
            CheckFits(a, "colour-adjustment");
            a.End(IDCANCEL);
        });
        ASSERT_TRUE(d.Click(kColourAdjustment));
        EXPECT_TRUE(adjusted);
        d.End(IDCANCEL);
    }, &out);

    // The printer sheet: its title and its buttons, Apply shown.
    OpenPrinterSheet(u"desk", PRINTER_ALL_ACCESS, [&](au::Dialog& d, const au::DialogEvent& e) {
        EXPECT_EQ(e.caption, W().properties);
        EXPECT_TRUE(IsWindowVisible(d.Item(IDC_PROPSHEET_APPLYNOW)));
        CheckSheetButtons(d, "printer");
        d.End(IDCANCEL);
    });
}

INSTANTIATE_TEST_SUITE_P(Languages, SheetWords, ::testing::Range(0, int(std::size(kWords))),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kWords[info.param].code); });

} // namespace
