// The window system's own texts in each language of the driver package, as a desktop of that
// language words them. One row a language, its texts in the order of DesktopText.
#include "windows/desktop_texts.hpp"

#include "plat/gdi.h"
#include "plat/kernel.h"
#include "plat/user.h"
#include "windows/dialog.hpp"

namespace plat::win {
namespace {

// Looks up the Windows desktop's own texts (button captions, file-dialog labels, messages,
// colour-adjustment labels) in the calling thread's language and measures them for dialog layout.
// UserLanguage picks one row of the constant table kLanguages from the thread locale.
// DesktopString indexes that row by a DesktopText value, DesktopFormat puts a caller's string into
// the text's placeholder, and TextDialogUnits turns a text's drawn width into horizontal dialog
// units. The only shared state is the read-only table, and the locale is read again on every
// lookup, so nothing has to be called first. The row width kTexts follows DesktopText::Count, so
// adding an enum value before Count widens every row.
constexpr size_t kTexts = size_t(DesktopText::Count);

// One row of kLanguages: a language key made of the primary id and the script flag, plus every
// desktop text in that language.
struct DesktopLanguage {
    WORD primary;     // primary language id (the low ten bits of a language id)
    // For every row except the traditional Chinese one this is false. The lookup needs an exact
    // match of this flag, so a row marked true can only be chosen for a traditional Chinese
    // locale.
    bool traditional; // Chinese: the row of the traditional script
    // Indexed by the numeric value of DesktopText. A row with more than kTexts initializers does
    // not compile. A shorter row would leave its last pointers null, so every row must list all
    // kTexts strings in enum order. In the strings, '&' marks the mnemonic letter, "%s" is the
    // slot filled by DesktopFormat and "\n" breaks a message into lines.
    const char16_t* texts[kTexts];
};

// clang-format off
const DesktopLanguage kLanguages[] = {
    {0x09, false, {  // English
        u"OK", u"Cancel", u"&Apply", u"Help", u"Close", u"&Yes", u"&No", u"&Abort", u"&Retry", u"&Ignore",
        u"&Try Again", u"&Continue", u"Error", u"%s Properties", u"Open", u"Save As", u"&Open", u"&Save",
        u"Look &in:", u"File &name:", u"Files of &type:", u"Open as &read-only", u"All files (*.*)",
        u"%s\nThe path does not exist.\nCheck the path and try again.",
        u"%s\nFile not found.\nCheck the file name and try again.",
        u"%s\nThis file does not exist.\nDo you want to create it?",
        u"%s already exists.\nDo you want to replace it?",
        u"Color Adjustment", u"Contrast", u"Brightness", u"Colorfulness", u"Red/green tint", u"Red gamma",
        u"Green gamma", u"Blue gamma", u"Reference black", u"Reference white", u"Illuminant", u"Device default",
        u"Tungsten lamp", u"Noon sunlight", u"NTSC daylight", u"Normal print", u"Bond paper",
        u"Standard daylight", u"Northern daylight", u"Cool white lamp", u"&Negative",
        u"&Log filter (dark picture)", u"&Default"}},
    {0x07, false, {  // German
        u"OK", u"Abbrechen", u"\u00DC&bernehmen", u"Hilfe", u"Schlie\u00DFen", u"&Ja", u"&Nein", u"&Abbrechen",
        u"&Wiederholen", u"&Ignorieren", u"&Wiederholen", u"&Weiter", u"Fehler", u"Eigenschaften von %s",
        u"\u00D6ffnen", u"Speichern unter", u"\u00D6&ffnen", u"&Speichern", u"&Suchen in:", u"Datei&name:",
        u"Datei&typ:", u"Sch&reibgesch\u00FCtzt \u00F6ffnen", u"Alle Dateien (*.*)",
        u"%s\nDer Pfad ist nicht vorhanden.\n\u00DCberpr\u00FCfen Sie den Pfad, und wiederholen Sie den Vorgang.",
        u"%s\nDie Datei wurde nicht gefunden.\n\u00DCberpr\u00FCfen Sie den Dateinamen, und wiederholen Sie den Vorgang.",
        u"%s\nDiese Datei ist nicht vorhanden.\nM\u00F6chten Sie sie erstellen?",
        u"%s ist bereits vorhanden.\nM\u00F6chten Sie sie ersetzen?",
        u"Farbanpassung", u"Kontrast", u"Helligkeit", u"Farbs\u00E4ttigung", u"Rot-/Gr\u00FCn-T\u00F6nung",
        u"Gamma Rot", u"Gamma Gr\u00FCn", u"Gamma Blau", u"Referenzschwarz", u"Referenzwei\u00DF", u"Lichtart",
        u"Ger\u00E4testandard", u"Gl\u00FChlampe", u"Mittagssonne", u"NTSC-Tageslicht", u"Normaler Druck",
        u"Bankpostpapier", u"Normtageslicht", u"N\u00F6rdliches Tageslicht", u"Kaltwei\u00DFe Lampe",
        u"&Negativ", u"&Logarithmischer Filter (dunkles Bild)", u"&Standard"}},
    {0x0C, false, {  // French
        u"OK", u"Annuler", u"&Appliquer", u"Aide", u"Fermer", u"&Oui", u"&Non", u"&Abandonner", u"&R\u00E9essayer",
        u"&Ignorer", u"&R\u00E9essayer", u"&Continuer", u"Erreur", u"Propri\u00E9t\u00E9s de %s", u"Ouvrir",
        u"Enregistrer sous", u"&Ouvrir", u"&Enregistrer", u"&Regarder dans :", u"&Nom du fichier :",
        u"&Type de fichiers :", u"Ouvrir en &lecture seule", u"Tous les fichiers (*.*)",
        u"%s\nLe chemin d'acc\u00E8s n'existe pas.\nV\u00E9rifiez le chemin d'acc\u00E8s et r\u00E9essayez.",
        u"%s\nFichier introuvable.\nV\u00E9rifiez le nom du fichier et r\u00E9essayez.",
        u"%s\nCe fichier n'existe pas.\nVoulez-vous le cr\u00E9er ?",
        u"%s existe d\u00E9j\u00E0.\nVoulez-vous le remplacer ?",
        u"R\u00E9glage des couleurs", u"Contraste", u"Luminosit\u00E9", u"Saturation", u"Teinte rouge/vert",
        u"Gamma rouge", u"Gamma vert", u"Gamma bleu", u"Noir de r\u00E9f\u00E9rence",
        u"Blanc de r\u00E9f\u00E9rence", u"Illuminant", u"Valeur par d\u00E9faut du p\u00E9riph\u00E9rique",
        u"Lampe au tungst\u00E8ne", u"Soleil de midi", u"Lumi\u00E8re du jour NTSC", u"Impression normale",
        u"Papier bond", u"Lumi\u00E8re du jour standard", u"Lumi\u00E8re du jour du nord", u"Lampe blanc froid",
        u"&N\u00E9gatif", u"Filtre &logarithmique (image sombre)", u"Par &d\u00E9faut"}},
    {0x10, false, {  // Italian
        u"OK", u"Annulla", u"&Applica", u"Guida", u"Chiudi", u"&S\u00EC", u"&No", u"&Interrompi", u"&Riprova",
        u"&Ignora", u"&Riprova", u"&Continua", u"Errore", u"Propriet\u00E0 - %s", u"Apri", u"Salva con nome",
        u"&Apri", u"&Salva", u"&Cerca in:", u"&Nome file:", u"&Tipo file:", u"Apri in sola &lettura",
        u"Tutti i file (*.*)",
        u"%s\nIl percorso non esiste.\nVerificare il percorso e riprovare.",
        u"%s\nFile non trovato.\nVerificare il nome del file e riprovare.",
        u"%s\nIl file non esiste.\nCrearlo?",
        u"%s esiste gi\u00E0.\nSostituirlo?",
        u"Regolazione colori", u"Contrasto", u"Luminosit\u00E0", u"Saturazione", u"Tinta rosso/verde",
        u"Gamma rosso", u"Gamma verde", u"Gamma blu", u"Nero di riferimento", u"Bianco di riferimento",
        u"Illuminante", u"Predefinito del dispositivo", u"Lampada al tungsteno", u"Luce solare di mezzogiorno",
        u"Luce diurna NTSC", u"Stampa normale", u"Carta da lettere", u"Luce diurna standard",
        u"Luce diurna settentrionale", u"Lampada bianca fredda", u"&Negativo",
        u"Filtro &logaritmico (immagine scura)", u"&Predefinito"}},
    {0x0A, false, {  // Spanish
        u"Aceptar", u"Cancelar", u"&Aplicar", u"Ayuda", u"Cerrar", u"&S\u00ED", u"&No", u"&Anular",
        u"&Reintentar", u"&Omitir", u"&Reintentar", u"&Continuar", u"Error", u"Propiedades de %s", u"Abrir",
        u"Guardar como", u"&Abrir", u"&Guardar", u"&Buscar en:", u"&Nombre de archivo:", u"&Tipo:",
        u"Abrir como de &solo lectura", u"Todos los archivos (*.*)",
        u"%s\nLa ruta de acceso no existe.\nCompruebe la ruta de acceso e int\u00E9ntelo de nuevo.",
        u"%s\nNo se encuentra el archivo.\nCompruebe el nombre del archivo e int\u00E9ntelo de nuevo.",
        u"%s\nEl archivo no existe.\n\u00BFDesea crearlo?",
        u"%s ya existe.\n\u00BFDesea reemplazarlo?",
        u"Ajuste de color", u"Contraste", u"Brillo", u"Saturaci\u00F3n", u"Tono rojo/verde", u"Gamma del rojo",
        u"Gamma del verde", u"Gamma del azul", u"Negro de referencia", u"Blanco de referencia", u"Iluminante",
        u"Predeterminado del dispositivo", u"L\u00E1mpara de tungsteno", u"Luz solar de mediod\u00EDa",
        u"Luz diurna NTSC", u"Impresi\u00F3n normal", u"Papel bond", u"Luz diurna est\u00E1ndar",
        u"Luz diurna del norte", u"L\u00E1mpara blanca fr\u00EDa", u"&Negativo",
        u"Filtro &logar\u00EDtmico (imagen oscura)", u"&Predeterminado"}},
    {0x16, false, {  // Portuguese, as in Portugal (the words of the Portuguese driver library)
        u"OK", u"Cancelar", u"&Aplicar", u"Ajuda", u"Fechar", u"&Sim", u"&N\u00E3o", u"&Abortar", u"&Repetir",
        u"&Ignorar", u"&Tentar novamente", u"&Continuar", u"Erro", u"Propriedades de %s", u"Abrir",
        u"Guardar como", u"&Abrir", u"&Guardar", u"&Procurar em:", u"&Nome de ficheiro:", u"&Tipo de ficheiro:",
        u"Abrir como s\u00F3 de &leitura", u"Todos os ficheiros (*.*)",
        u"%s\nO caminho n\u00E3o existe.\nVerifique o caminho e tente novamente.",
        u"%s\nFicheiro n\u00E3o encontrado.\nVerifique o nome do ficheiro e tente novamente.",
        u"%s\nEste ficheiro n\u00E3o existe.\nPretende cri\u00E1-lo?",
        u"%s j\u00E1 existe.\nPretende substitu\u00ED-lo?",
        u"Ajuste de cor", u"Contraste", u"Brilho", u"Satura\u00E7\u00E3o", u"Tom vermelho/verde",
        u"Gama do vermelho", u"Gama do verde", u"Gama do azul", u"Preto de refer\u00EAncia",
        u"Branco de refer\u00EAncia", u"Iluminante", u"Predefini\u00E7\u00E3o do dispositivo",
        u"L\u00E2mpada de tungst\u00E9nio", u"Luz solar do meio-dia", u"Luz do dia NTSC",
        u"Impress\u00E3o normal", u"Papel bond", u"Luz do dia padr\u00E3o", u"Luz do dia do norte",
        u"L\u00E2mpada branca fria", u"&Negativo", u"Filtro &logar\u00EDtmico (imagem escura)",
        u"&Predefini\u00E7\u00E3o"}},
    {0x15, false, {  // Polish
        u"OK", u"Anuluj", u"&Zastosuj", u"Pomoc", u"Zamknij", u"&Tak", u"&Nie", u"&Przerwij", u"P&on\u00F3w",
        u"&Ignoruj", u"&Spr\u00F3buj ponownie", u"&Kontynuuj", u"B\u0142\u0105d", u"W\u0142a\u015Bciwo\u015Bci: %s",
        u"Otwieranie", u"Zapisywanie jako", u"&Otw\u00F3rz", u"&Zapisz", u"&Szukaj w:", u"&Nazwa pliku:",
        u"Pliki &typu:", u"Otw\u00F3rz tylko do o&dczytu", u"Wszystkie pliki (*.*)",
        u"%s\n\u015Acie\u017Cka nie istnieje.\nSprawd\u017A \u015Bcie\u017Ck\u0119 i spr\u00F3buj ponownie.",
        u"%s\nNie mo\u017Cna odnale\u017A\u0107 pliku.\nSprawd\u017A nazw\u0119 pliku i spr\u00F3buj ponownie.",
        u"%s\nTen plik nie istnieje.\nCzy chcesz go utworzy\u0107?",
        u"%s ju\u017C istnieje.\nCzy chcesz go zamieni\u0107?",
        u"Dopasowanie kolor\u00F3w", u"Kontrast", u"Jasno\u015B\u0107", u"Nasycenie",
        u"Odcie\u0144 czerwony/zielony", u"Gamma czerwieni", u"Gamma zieleni", u"Gamma niebieskiego",
        u"Czer\u0144 odniesienia", u"Biel odniesienia", u"\u0179r\u00F3d\u0142o \u015Bwiat\u0142a",
        u"Domy\u015Blne urz\u0105dzenia", u"\u017Bar\u00F3wka wolframowa", u"S\u0142o\u0144ce w po\u0142udnie",
        u"\u015Awiat\u0142o dzienne NTSC", u"Zwyk\u0142y wydruk", u"Papier kancelaryjny",
        u"Standardowe \u015Bwiat\u0142o dzienne", u"P\u00F3\u0142nocne \u015Bwiat\u0142o dzienne",
        u"Lampa o ch\u0142odnej bieli", u"&Negatyw", u"Filtr &logarytmiczny (ciemny obraz)", u"&Domy\u015Blne"}},
    {0x19, false, {  // Russian
        u"\u041E\u041A", u"\u041E\u0442\u043C\u0435\u043D\u0430", u"\u041F&\u0440\u0438\u043C\u0435\u043D\u0438\u0442\u044C",
        u"\u0421\u043F\u0440\u0430\u0432\u043A\u0430", u"\u0417\u0430\u043A\u0440\u044B\u0442\u044C", u"&\u0414\u0430",
        u"&\u041D\u0435\u0442", u"&\u041F\u0440\u0435\u0440\u0432\u0430\u0442\u044C",
        u"\u041F&\u043E\u0432\u0442\u043E\u0440\u0438\u0442\u044C", u"\u041F&\u0440\u043E\u043F\u0443\u0441\u0442\u0438\u0442\u044C",
        u"&\u041F\u043E\u0432\u0442\u043E\u0440\u0438\u0442\u044C", u"&\u041F\u0440\u043E\u0434\u043E\u043B\u0436\u0438\u0442\u044C",
        u"\u041E\u0448\u0438\u0431\u043A\u0430", u"\u0421\u0432\u043E\u0439\u0441\u0442\u0432\u0430: %s",
        u"\u041E\u0442\u043A\u0440\u044B\u0442\u0438\u0435", u"\u0421\u043E\u0445\u0440\u0430\u043D\u0435\u043D\u0438\u0435",
        u"&\u041E\u0442\u043A\u0440\u044B\u0442\u044C", u"&\u0421\u043E\u0445\u0440\u0430\u043D\u0438\u0442\u044C",
        u"&\u041F\u0430\u043F\u043A\u0430:", u"&\u0418\u043C\u044F \u0444\u0430\u0439\u043B\u0430:",
        u"&\u0422\u0438\u043F \u0444\u0430\u0439\u043B\u043E\u0432:",
        u"\u0422\u043E\u043B\u044C\u043A\u043E &\u0447\u0442\u0435\u043D\u0438\u0435",
        u"\u0412\u0441\u0435 \u0444\u0430\u0439\u043B\u044B (*.*)",
        u"%s\n\u041F\u0443\u0442\u044C \u043D\u0435 \u0441\u0443\u0449\u0435\u0441\u0442\u0432\u0443\u0435\u0442.\n"
        u"\u041F\u0440\u043E\u0432\u0435\u0440\u044C\u0442\u0435 \u043F\u0440\u0430\u0432\u0438\u043B\u044C\u043D\u043E\u0441\u0442\u044C "
        u"\u043F\u0443\u0442\u0438 \u0438 \u043F\u043E\u0432\u0442\u043E\u0440\u0438\u0442\u0435 \u043F\u043E\u043F\u044B\u0442\u043A\u0443.",
        u"%s\n\u0424\u0430\u0439\u043B \u043D\u0435 \u043D\u0430\u0439\u0434\u0435\u043D.\n"
        u"\u041F\u0440\u043E\u0432\u0435\u0440\u044C\u0442\u0435 \u043F\u0440\u0430\u0432\u0438\u043B\u044C\u043D\u043E\u0441\u0442\u044C "
        u"\u0438\u043C\u0435\u043D\u0438 \u0444\u0430\u0439\u043B\u0430 \u0438 \u043F\u043E\u0432\u0442\u043E\u0440\u0438\u0442\u0435 "
        u"\u043F\u043E\u043F\u044B\u0442\u043A\u0443.",
        u"%s\n\u042D\u0442\u043E\u0442 \u0444\u0430\u0439\u043B \u043D\u0435 \u0441\u0443\u0449\u0435\u0441\u0442\u0432\u0443\u0435\u0442.\n"
        u"\u0421\u043E\u0437\u0434\u0430\u0442\u044C \u0435\u0433\u043E?",
        u"%s \u0443\u0436\u0435 \u0441\u0443\u0449\u0435\u0441\u0442\u0432\u0443\u0435\u0442.\n"
        u"\u0412\u044B \u0445\u043E\u0442\u0438\u0442\u0435 \u0437\u0430\u043C\u0435\u043D\u0438\u0442\u044C \u0435\u0433\u043E?",
        u"\u041D\u0430\u0441\u0442\u0440\u043E\u0439\u043A\u0430 \u0446\u0432\u0435\u0442\u0430",
        u"\u041A\u043E\u043D\u0442\u0440\u0430\u0441\u0442\u043D\u043E\u0441\u0442\u044C",
        u"\u042F\u0440\u043A\u043E\u0441\u0442\u044C",
        u"\u041D\u0430\u0441\u044B\u0449\u0435\u043D\u043D\u043E\u0441\u0442\u044C",
        u"\u041E\u0442\u0442\u0435\u043D\u043E\u043A \u043A\u0440\u0430\u0441\u043D\u044B\u0439/\u0437\u0435\u043B\u0435\u043D\u044B\u0439",
        u"\u0413\u0430\u043C\u043C\u0430 \u043A\u0440\u0430\u0441\u043D\u043E\u0433\u043E",
        u"\u0413\u0430\u043C\u043C\u0430 \u0437\u0435\u043B\u0435\u043D\u043E\u0433\u043E",
        u"\u0413\u0430\u043C\u043C\u0430 \u0441\u0438\u043D\u0435\u0433\u043E",
        u"\u041E\u043F\u043E\u0440\u043D\u044B\u0439 \u0447\u0435\u0440\u043D\u044B\u0439",
        u"\u041E\u043F\u043E\u0440\u043D\u044B\u0439 \u0431\u0435\u043B\u044B\u0439",
        u"\u0418\u0441\u0442\u043E\u0447\u043D\u0438\u043A \u0441\u0432\u0435\u0442\u0430",
        u"\u041F\u043E \u0443\u043C\u043E\u043B\u0447\u0430\u043D\u0438\u044E \u0434\u043B\u044F \u0443\u0441\u0442\u0440\u043E\u0439\u0441\u0442\u0432\u0430",
        u"\u041B\u0430\u043C\u043F\u0430 \u043D\u0430\u043A\u0430\u043B\u0438\u0432\u0430\u043D\u0438\u044F",
        u"\u041F\u043E\u043B\u0443\u0434\u0435\u043D\u043D\u043E\u0435 \u0441\u043E\u043B\u043D\u0446\u0435",
        u"\u0414\u043D\u0435\u0432\u043D\u043E\u0439 \u0441\u0432\u0435\u0442 NTSC",
        u"\u041E\u0431\u044B\u0447\u043D\u0430\u044F \u043F\u0435\u0447\u0430\u0442\u044C",
        u"\u041F\u0438\u0441\u0447\u0430\u044F \u0431\u0443\u043C\u0430\u0433\u0430",
        u"\u0421\u0442\u0430\u043D\u0434\u0430\u0440\u0442\u043D\u044B\u0439 \u0434\u043D\u0435\u0432\u043D\u043E\u0439 \u0441\u0432\u0435\u0442",
        u"\u0421\u0435\u0432\u0435\u0440\u043D\u044B\u0439 \u0434\u043D\u0435\u0432\u043D\u043E\u0439 \u0441\u0432\u0435\u0442",
        u"\u041B\u0430\u043C\u043F\u0430 \u0445\u043E\u043B\u043E\u0434\u043D\u043E\u0433\u043E \u0431\u0435\u043B\u043E\u0433\u043E \u0441\u0432\u0435\u0442\u0430",
        u"&\u041D\u0435\u0433\u0430\u0442\u0438\u0432",
        u"&\u041B\u043E\u0433\u0430\u0440\u0438\u0444\u043C\u0438\u0447\u0435\u0441\u043A\u0438\u0439 \u0444\u0438\u043B\u044C\u0442\u0440 (\u0442\u0435\u043C\u043D\u043E\u0435 \u0438\u0437\u043E\u0431\u0440\u0430\u0436\u0435\u043D\u0438\u0435)",
        u"\u041F\u043E &\u0443\u043C\u043E\u043B\u0447\u0430\u043D\u0438\u044E"}},
    {0x1F, false, {  // Turkish
        u"Tamam", u"\u0130ptal", u"&Uygula", u"Yard\u0131m", u"Kapat", u"&Evet", u"&Hay\u0131r", u"&Durdur",
        u"&Yeniden Dene", u"&Yoksay", u"&Yeniden Dene", u"&Devam", u"Hata", u"%s \u00D6zellikleri", u"A\u00E7",
        u"Farkl\u0131 Kaydet", u"&A\u00E7", u"&Kaydet", u"&Konum:", u"Dosya &ad\u0131:", u"Dosya &t\u00FCr\u00FC:",
        u"&Salt okunur a\u00E7", u"T\u00FCm dosyalar (*.*)",
        u"%s\nYol yok.\nYolu denetleyip yeniden deneyin.",
        u"%s\nDosya bulunamad\u0131.\nDosya ad\u0131n\u0131 denetleyip yeniden deneyin.",
        u"%s\nBu dosya yok.\nOlu\u015Fturmak istiyor musunuz?",
        u"%s zaten var.\nDe\u011Fi\u015Ftirmek istiyor musunuz?",
        u"Renk Ayar\u0131", u"Kar\u015F\u0131tl\u0131k", u"Parlakl\u0131k", u"Renk doygunlu\u011Fu",
        u"K\u0131rm\u0131z\u0131/ye\u015Fil tonu", u"K\u0131rm\u0131z\u0131 gama", u"Ye\u015Fil gama",
        u"Mavi gama", u"Referans siyah", u"Referans beyaz", u"Ayd\u0131nlat\u0131c\u0131",
        u"Ayg\u0131t varsay\u0131lan\u0131", u"Tungsten lamba", u"\u00D6\u011Fle g\u00FCne\u015Fi",
        u"NTSC g\u00FCn \u0131\u015F\u0131\u011F\u0131", u"Normal bask\u0131", u"Bond ka\u011F\u0131t",
        u"Standart g\u00FCn \u0131\u015F\u0131\u011F\u0131", u"Kuzey g\u00FCn \u0131\u015F\u0131\u011F\u0131",
        u"So\u011Fuk beyaz lamba", u"&Negatif", u"&Logaritmik filtre (koyu resim)", u"&Varsay\u0131lan"}},
    {0x06, false, {  // Danish
        u"OK", u"Annuller", u"&Anvend", u"Hj\u00E6lp", u"Luk", u"&Ja", u"&Nej", u"&Afbryd", u"&Pr\u00F8v igen",
        u"&Ignorer", u"&Pr\u00F8v igen", u"&Forts\u00E6t", u"Fejl", u"Egenskaber for %s", u"\u00C5bn", u"Gem som",
        u"&\u00C5bn", u"&Gem", u"&S\u00F8g i:", u"&Filnavn:", u"Fil&type:", u"\u00C5bn som &skrivebeskyttet",
        u"Alle filer (*.*)",
        u"%s\nStien findes ikke.\nKontroller stien, og pr\u00F8v igen.",
        u"%s\nFilen blev ikke fundet.\nKontroller filnavnet, og pr\u00F8v igen.",
        u"%s\nFilen findes ikke.\nVil du oprette den?",
        u"%s findes allerede.\nVil du erstatte den?",
        u"Farvejustering", u"Kontrast", u"Lysstyrke", u"Farvem\u00E6tning", u"R\u00F8d/gr\u00F8n-nuance",
        u"Gamma for r\u00F8d", u"Gamma for gr\u00F8n", u"Gamma for bl\u00E5", u"Referencesort",
        u"Referencehvid", u"Lyskilde", u"Enhedens standard", u"Gl\u00F8delampe", u"Middagssollys",
        u"NTSC-dagslys", u"Normal udskrift", u"Kontorpapir", u"Standarddagslys", u"Nordisk dagslys",
        u"Kold hvid lampe", u"&Negativ", u"&Logaritmisk filter (m\u00F8rkt billede)", u"&Standard"}},
    {0x11, false, {  // Japanese
        u"OK", u"\u30AD\u30E3\u30F3\u30BB\u30EB", u"\u9069\u7528(&A)", u"\u30D8\u30EB\u30D7", u"\u9589\u3058\u308B",
        u"\u306F\u3044(&Y)", u"\u3044\u3044\u3048(&N)", u"\u4E2D\u6B62(&A)", u"\u518D\u8A66\u884C(&R)",
        u"\u7121\u8996(&I)", u"\u518D\u5B9F\u884C(&T)", u"\u7D9A\u884C(&C)", u"\u30A8\u30E9\u30FC",
        u"%s \u306E\u30D7\u30ED\u30D1\u30C6\u30A3", u"\u958B\u304F",
        u"\u540D\u524D\u3092\u4ED8\u3051\u3066\u4FDD\u5B58", u"\u958B\u304F(&O)", u"\u4FDD\u5B58(&S)",
        u"\u30D5\u30A1\u30A4\u30EB\u306E\u5834\u6240(&I):", u"\u30D5\u30A1\u30A4\u30EB\u540D(&N):",
        u"\u30D5\u30A1\u30A4\u30EB\u306E\u7A2E\u985E(&T):",
        u"\u8AAD\u307F\u53D6\u308A\u5C02\u7528\u3067\u958B\u304F(&R)",
        u"\u3059\u3079\u3066\u306E\u30D5\u30A1\u30A4\u30EB (*.*)",
        u"%s\n\u30D1\u30B9\u304C\u5B58\u5728\u3057\u307E\u305B\u3093\u3002\n"
        u"\u30D1\u30B9\u3092\u78BA\u8A8D\u3057\u3066\u304B\u3089\u3084\u308A\u76F4\u3057\u3066\u304F\u3060\u3055\u3044\u3002",
        u"%s\n\u30D5\u30A1\u30A4\u30EB\u304C\u898B\u3064\u304B\u308A\u307E\u305B\u3093\u3002\n"
        u"\u30D5\u30A1\u30A4\u30EB\u540D\u3092\u78BA\u8A8D\u3057\u3066\u304B\u3089\u3084\u308A\u76F4\u3057\u3066"
        u"\u304F\u3060\u3055\u3044\u3002",
        u"%s\n\u3053\u306E\u30D5\u30A1\u30A4\u30EB\u306F\u5B58\u5728\u3057\u307E\u305B\u3093\u3002\n"
        u"\u4F5C\u6210\u3057\u307E\u3059\u304B\uFF1F",
        u"%s \u306F\u65E2\u306B\u5B58\u5728\u3057\u307E\u3059\u3002\n\u4E0A\u66F8\u304D\u3057\u307E\u3059\u304B\uFF1F",
        u"\u8272\u306E\u8ABF\u6574", u"\u30B3\u30F3\u30C8\u30E9\u30B9\u30C8", u"\u660E\u308B\u3055",
        u"\u5F69\u5EA6", u"\u8D64/\u7DD1\u306E\u8272\u5408\u3044", u"\u8D64\u306E\u30AC\u30F3\u30DE",
        u"\u7DD1\u306E\u30AC\u30F3\u30DE", u"\u9752\u306E\u30AC\u30F3\u30DE", u"\u57FA\u6E96\u306E\u9ED2",
        u"\u57FA\u6E96\u306E\u767D", u"\u5149\u6E90", u"\u30C7\u30D0\u30A4\u30B9\u306E\u65E2\u5B9A\u5024",
        u"\u30BF\u30F3\u30B0\u30B9\u30C6\u30F3 \u30E9\u30F3\u30D7", u"\u6B63\u5348\u306E\u592A\u967D\u5149",
        u"NTSC \u663C\u5149", u"\u6A19\u6E96\u5370\u5237", u"\u30DC\u30F3\u30C9\u7D19",
        u"\u6A19\u6E96\u663C\u5149", u"\u5317\u5929\u663C\u5149", u"\u51B7\u767D\u8272\u30E9\u30F3\u30D7",
        u"\u30CD\u30AC(&N)", u"\u5BFE\u6570\u30D5\u30A3\u30EB\u30BF\u30FC (\u6697\u3044\u753B\u50CF)(&L)",
        u"\u65E2\u5B9A\u5024(&D)"}},
    {0x12, false, {  // Korean
        u"\uD655\uC778", u"\uCDE8\uC18C", u"\uC801\uC6A9(&A)", u"\uB3C4\uC6C0\uB9D0", u"\uB2EB\uAE30",
        u"\uC608(&Y)", u"\uC544\uB2C8\uC694(&N)", u"\uC911\uB2E8(&A)", u"\uB2E4\uC2DC \uC2DC\uB3C4(&R)",
        u"\uBB34\uC2DC(&I)", u"\uB2E4\uC2DC \uC2DC\uB3C4(&T)", u"\uACC4\uC18D(&C)", u"\uC624\uB958",
        u"%s \uC18D\uC131", u"\uC5F4\uAE30", u"\uB2E4\uB978 \uC774\uB984\uC73C\uB85C \uC800\uC7A5",
        u"\uC5F4\uAE30(&O)", u"\uC800\uC7A5(&S)", u"\uCC3E\uB294 \uC704\uCE58(&I):",
        u"\uD30C\uC77C \uC774\uB984(&N):", u"\uD30C\uC77C \uD615\uC2DD(&T):",
        u"\uC77D\uAE30 \uC804\uC6A9\uC73C\uB85C \uC5F4\uAE30(&R)", u"\uBAA8\uB4E0 \uD30C\uC77C (*.*)",
        u"%s\n\uACBD\uB85C\uAC00 \uC5C6\uC2B5\uB2C8\uB2E4.\n"
        u"\uACBD\uB85C\uB97C \uD655\uC778\uD558\uACE0 \uB2E4\uC2DC \uC2DC\uB3C4\uD558\uC2ED\uC2DC\uC624.",
        u"%s\n\uD30C\uC77C\uC744 \uCC3E\uC744 \uC218 \uC5C6\uC2B5\uB2C8\uB2E4.\n"
        u"\uD30C\uC77C \uC774\uB984\uC744 \uD655\uC778\uD558\uACE0 \uB2E4\uC2DC \uC2DC\uB3C4\uD558\uC2ED\uC2DC\uC624.",
        u"%s\n\uC774 \uD30C\uC77C\uC774 \uC5C6\uC2B5\uB2C8\uB2E4.\n\uD30C\uC77C\uC744 \uB9CC\uB4DC\uC2DC\uACA0\uC2B5\uB2C8\uAE4C?",
        u"%s\uC774(\uAC00) \uC774\uBBF8 \uC788\uC2B5\uB2C8\uB2E4.\n\uBC14\uAFB8\uC2DC\uACA0\uC2B5\uB2C8\uAE4C?",
        u"\uC0C9 \uC870\uC815", u"\uB300\uBE44", u"\uBC1D\uAE30", u"\uCC44\uB3C4",
        u"\uBE68\uAC15/\uB179\uC0C9 \uC0C9\uC870", u"\uBE68\uAC15 \uAC10\uB9C8", u"\uB179\uC0C9 \uAC10\uB9C8",
        u"\uD30C\uB791 \uAC10\uB9C8", u"\uAE30\uC900 \uAC80\uC815", u"\uAE30\uC900 \uD770\uC0C9",
        u"\uAD11\uC6D0", u"\uC7A5\uCE58 \uAE30\uBCF8\uAC12", u"\uD145\uC2A4\uD150 \uB7A8\uD504",
        u"\uC815\uC624\uC758 \uD587\uBE5B", u"NTSC \uC8FC\uAD11", u"\uC77C\uBC18 \uC778\uC1C4",
        u"\uBCF8\uB4DC\uC9C0", u"\uD45C\uC900 \uC8FC\uAD11", u"\uBD81\uCABD \uC8FC\uAD11",
        u"\uB0C9\uBC31\uC0C9 \uB7A8\uD504", u"\uB124\uAC70\uD2F0\uBE0C(&N)",
        u"\uB85C\uADF8 \uD544\uD130 (\uC5B4\uB450\uC6B4 \uADF8\uB9BC)(&L)", u"\uAE30\uBCF8\uAC12(&D)"}},
    {0x04, false, {  // Chinese, simplified script
        u"\u786E\u5B9A", u"\u53D6\u6D88", u"\u5E94\u7528(&A)", u"\u5E2E\u52A9", u"\u5173\u95ED", u"\u662F(&Y)",
        u"\u5426(&N)", u"\u4E2D\u6B62(&A)", u"\u91CD\u8BD5(&R)", u"\u5FFD\u7565(&I)", u"\u91CD\u8BD5(&T)",
        u"\u7EE7\u7EED(&C)", u"\u9519\u8BEF", u"%s \u5C5E\u6027", u"\u6253\u5F00", u"\u53E6\u5B58\u4E3A",
        u"\u6253\u5F00(&O)", u"\u4FDD\u5B58(&S)", u"\u67E5\u627E\u8303\u56F4(&I):", u"\u6587\u4EF6\u540D(&N):",
        u"\u6587\u4EF6\u7C7B\u578B(&T):", u"\u4EE5\u53EA\u8BFB\u65B9\u5F0F\u6253\u5F00(&R)",
        u"\u6240\u6709\u6587\u4EF6 (*.*)",
        u"%s\n\u8DEF\u5F84\u4E0D\u5B58\u5728\u3002\n\u8BF7\u68C0\u67E5\u8DEF\u5F84\uFF0C\u7136\u540E\u91CD\u8BD5\u3002",
        u"%s\n\u627E\u4E0D\u5230\u6587\u4EF6\u3002\n\u8BF7\u68C0\u67E5\u6587\u4EF6\u540D\uFF0C\u7136\u540E\u91CD\u8BD5\u3002",
        u"%s\n\u6B64\u6587\u4EF6\u4E0D\u5B58\u5728\u3002\n\u8981\u521B\u5EFA\u8BE5\u6587\u4EF6\u5417\uFF1F",
        u"%s \u5DF2\u5B58\u5728\u3002\n\u8981\u66FF\u6362\u5B83\u5417\uFF1F",
        u"\u989C\u8272\u8C03\u6574", u"\u5BF9\u6BD4\u5EA6", u"\u4EAE\u5EA6", u"\u8272\u5F69\u9971\u548C\u5EA6",
        u"\u7EA2/\u7EFF\u8272\u8C03", u"\u7EA2\u8272\u7070\u5EA6\u7CFB\u6570",
        u"\u7EFF\u8272\u7070\u5EA6\u7CFB\u6570", u"\u84DD\u8272\u7070\u5EA6\u7CFB\u6570",
        u"\u53C2\u8003\u9ED1\u8272", u"\u53C2\u8003\u767D\u8272", u"\u5149\u6E90",
        u"\u8BBE\u5907\u9ED8\u8BA4\u503C", u"\u94A8\u4E1D\u706F", u"\u6B63\u5348\u65E5\u5149",
        u"NTSC \u65E5\u5149", u"\u666E\u901A\u6253\u5370", u"\u8BC1\u5238\u7EB8", u"\u6807\u51C6\u65E5\u5149",
        u"\u5317\u65B9\u65E5\u5149", u"\u51B7\u767D\u5149\u706F", u"\u8D1F\u7247(&N)",
        u"\u5BF9\u6570\u6EE4\u955C (\u6697\u56FE)(&L)", u"\u9ED8\u8BA4\u503C(&D)"}},
    {0x04, true, {  // Chinese, traditional script
        u"\u78BA\u5B9A", u"\u53D6\u6D88", u"\u5957\u7528(&A)", u"\u8AAA\u660E", u"\u95DC\u9589", u"\u662F(&Y)",
        u"\u5426(&N)", u"\u4E2D\u6B62(&A)", u"\u91CD\u8A66(&R)", u"\u7565\u904E(&I)", u"\u91CD\u8A66(&T)",
        u"\u7E7C\u7E8C(&C)", u"\u932F\u8AA4", u"%s \u5167\u5BB9", u"\u958B\u555F", u"\u53E6\u5B58\u65B0\u6A94",
        u"\u958B\u555F(&O)", u"\u5132\u5B58(&S)", u"\u67E5\u8A62(&I):", u"\u6A94\u6848\u540D\u7A31(&N):",
        u"\u6A94\u6848\u985E\u578B(&T):", u"\u4EE5\u552F\u8B80\u65B9\u5F0F\u958B\u555F(&R)",
        u"\u6240\u6709\u6A94\u6848 (*.*)",
        u"%s\n\u8DEF\u5F91\u4E0D\u5B58\u5728\u3002\n\u8ACB\u6AA2\u67E5\u8DEF\u5F91\uFF0C\u7136\u5F8C\u518D\u8A66"
        u"\u4E00\u6B21\u3002",
        u"%s\n\u627E\u4E0D\u5230\u6A94\u6848\u3002\n\u8ACB\u6AA2\u67E5\u6A94\u6848\u540D\u7A31\uFF0C\u7136\u5F8C"
        u"\u518D\u8A66\u4E00\u6B21\u3002",
        u"%s\n\u9019\u500B\u6A94\u6848\u4E0D\u5B58\u5728\u3002\n\u8981\u5EFA\u7ACB\u9019\u500B\u6A94\u6848\u55CE\uFF1F",
        u"%s \u5DF2\u7D93\u5B58\u5728\u3002\n\u8981\u53D6\u4EE3\u5B83\u55CE\uFF1F",
        u"\u8272\u5F69\u8ABF\u6574", u"\u5C0D\u6BD4", u"\u4EAE\u5EA6", u"\u8272\u5F69\u98FD\u548C\u5EA6",
        u"\u7D05/\u7DA0\u8272\u8ABF", u"\u7D05\u8272 Gamma \u503C", u"\u7DA0\u8272 Gamma \u503C",
        u"\u85CD\u8272 Gamma \u503C", u"\u53C3\u8003\u9ED1\u8272", u"\u53C3\u8003\u767D\u8272", u"\u5149\u6E90",
        u"\u88DD\u7F6E\u9810\u8A2D\u503C", u"\u93A2\u7D72\u71C8", u"\u6B63\u5348\u967D\u5149",
        u"NTSC \u65E5\u5149", u"\u4E00\u822C\u5217\u5370", u"\u8B49\u5238\u7D19", u"\u6A19\u6E96\u65E5\u5149",
        u"\u5317\u65B9\u65E5\u5149", u"\u51B7\u767D\u5149\u71C8", u"\u8CA0\u7247(&N)",
        u"\u5C0D\u6578\u6FFE\u93E1 (\u6697\u5716)(&L)", u"\u9810\u8A2D\u503C(&D)"}},
    {0x18, false, {  // Romanian
        u"OK", u"Revocare", u"&Aplicare", u"Ajutor", u"\u00CEnchidere", u"&Da", u"&Nu", u"&Abandon",
        u"&Re\u00EEncercare", u"&Ignorare", u"&Re\u00EEncercare", u"&Continuare", u"Eroare",
        u"Propriet\u0103\u021Bi %s", u"Deschidere", u"Salvare ca", u"&Deschidere", u"&Salvare",
        u"&Privire \u00EEn:", u"&Nume fi\u0219ier:", u"&Tip fi\u0219ier:", u"Deschidere doar \u00EEn &citire",
        u"Toate fi\u0219ierele (*.*)",
        u"%s\nCalea nu exist\u0103.\nVerifica\u021Bi calea \u0219i \u00EEncerca\u021Bi din nou.",
        u"%s\nFi\u0219ierul nu a fost g\u0103sit.\nVerifica\u021Bi numele fi\u0219ierului \u0219i "
        u"\u00EEncerca\u021Bi din nou.",
        u"%s\nAcest fi\u0219ier nu exist\u0103.\nDori\u021Bi s\u0103 \u00EEl crea\u021Bi?",
        u"%s exist\u0103 deja.\nDori\u021Bi s\u0103 \u00EEl \u00EEnlocui\u021Bi?",
        u"Ajustare culori", u"Contrast", u"Luminozitate", u"Satura\u021Bie",
        u"Nuan\u021B\u0103 ro\u0219u/verde", u"Gamma ro\u0219u", u"Gamma verde", u"Gamma albastru",
        u"Negru de referin\u021B\u0103", u"Alb de referin\u021B\u0103", u"Iluminant", u"Implicit dispozitiv",
        u"Lamp\u0103 cu tungsten", u"Soare la amiaz\u0103", u"Lumin\u0103 de zi NTSC",
        u"Imprimare normal\u0103", u"H\u00E2rtie bond", u"Lumin\u0103 de zi standard",
        u"Lumin\u0103 de zi nordic\u0103", u"Lamp\u0103 alb rece", u"&Negativ",
        u"Filtru &logaritmic (imagine \u00EEntunecat\u0103)", u"Im&plicit"}},
};
// clang-format on

// Chinese language ids of the traditional script (Taiwan, Hong Kong, Macao and the script's own
// id); the other Chinese ids write the simplified script.
bool IsTraditionalChinese(LANGID id) { return id == 0x0404 || id == 0x0C04 || id == 0x1404 || id == 0x7C04; }

// Returns the table row for the calling thread's locale. It matches on the primary language alone,
// so every sublanguage of a language shares one row; Chinese is the exception, split into two rows
// by script. The result is a reference into the static table and stays valid for the whole
// program.
const DesktopLanguage& UserLanguage() {
    // The low word of the thread's LCID is its language id; the sort id in the higher bits is
    // dropped. Because the locale is per thread, two threads with different locales can get texts
    // in different languages at the same time.
    const LANGID id = LOWORD(GetThreadLocale());
    // PRIMARYLANGID keeps the low ten bits. For example, 0x0407 gives 0x07, which is the German
    // row, and 0x0416 gives 0x16, which is the Portuguese row even though that row is worded for
    // Portugal.
    const WORD primary = PRIMARYLANGID(id);
    // The script test runs only for primary 0x04, so every other language searches with
    // traditional false. IsTraditionalChinese looks at the full id, sublanguage included. For
    // example, 0x0C04 finds the traditional row, while 0x0804 has the same primary but is not in
    // that set, so it finds the simplified row.
    const bool traditional = primary == 0x04 && IsTraditionalChinese(id);
    // Linear scan in table order, and the first row matching both key fields wins. Rows are keyed
    // by the pair (primary, traditional), so two rows with the same pair would leave the later one
    // unreachable.
    for (const DesktopLanguage& language : kLanguages)
        if (language.primary == primary && language.traditional == traditional) return language;
    // A language with no row, such as a primary id not listed in the table, falls back to row 0,
    // the English texts. The function therefore never fails.
    return kLanguages[0];
}

} // namespace

// Returns the text for the thread's current language. The pointer refers to a string literal with
// static storage: the caller does not own it and must not free it, and it stays valid after the
// locale changes. A later call may return a different language's pointer.
const char16_t* DesktopString(DesktopText text) {
    const size_t index = size_t(text);
    // An index of Count or above, for example a value cast from an out-of-range integer, gives an
    // empty literal instead of reading past the row. Within range, the row's entry is returned as
    // stored.
    return index < kTexts ? UserLanguage().texts[index] : u"";
}

// Builds the text with its placeholder filled in, for texts such as the properties title or the
// file-dialog messages. Texts without "%s" come back as plain copies, so this also serves as an
// owning version of DesktopString.
std::u16string DesktopFormat(DesktopText text, std::u16string_view argument) {
    // Copies the looked-up text into an owned string that can be edited. This relies on the row
    // entry being non-null, which is why every row must be complete.
    std::u16string result = DesktopString(text);
    // Only the first "%s" is found. Its position differs by language: for example, "%s Properties"
    // has it at 0, while the German "Eigenschaften von %s" has it at the end. The caller's
    // argument therefore lands where each language puts it.
    const size_t at = result.find(u"%s");
    // Replaces exactly the two characters of "%s" with the argument as given; no other printf
    // escapes are handled. The search happens once, before the replacement, so a "%s" inside the
    // argument stays literal. For example, with "Printer", "%s Properties" becomes "Printer
    // Properties". An empty argument simply removes the placeholder.
    if (at != std::u16string::npos) result.replace(at, 2, argument);
    return result;
}

// Measures how wide text is in a dialog font of the given point size and face, and returns that
// width in horizontal dialog units, rounded up so a control of that width holds the text. It
// builds a temporary font and memory DC, measures without drawing, then releases both. Its result
// depends on FontBaseUnits giving the average character width that dialog units are based on.
SHORT TextDialogUnits(std::u16string_view text, int points, const std::u16string& face) {
    // Normal weight with the caller's size and face, so measuring a bold or differently sized text
    // needs its own call. The handle is owned here and deleted before returning.
    HFONT font = MakeDialogFont(points, FW_NORMAL, false, DEFAULT_CHARSET, face);
    int baseX = 0, baseY = 0;
    // baseX, the font's horizontal base unit in pixels, becomes the divisor below, so it has to
    // come back positive. baseY is filled as well but plays no part in a width.
    FontBaseUnits(font, &baseX, &baseY);
    // A memory DC compatible with the screen, so widths come out in screen pixels and nothing is
    // shown on screen.
    HDC dc = CreateCompatibleDC(nullptr);
    // The DC's previous font is kept so it can be selected back before the DC and the font are
    // deleted.
    HGDIOBJ old = SelectObject(dc, font);
    // Starts from an empty rectangle at the origin. DT_CALCRECT grows its right and bottom edges
    // to fit, so room.right ends up as the text width in pixels.
    RECT room = {0, 0, 0, 0};
    // Makes an owned copy of the view to get a buffer from c_str() for DrawTextW. The explicit
    // length passed below covers the whole copy.
    const std::u16string line(text);
    // DT_CALCRECT only computes the rectangle and draws nothing. DT_SINGLELINE measures the whole
    // text as one line, so any "\n" does not wrap it. Without DT_NOPREFIX, an '&' is treated as a
    // mnemonic marker and adds no width: "&Apply" measures the same as "Apply", and "&&" counts as
    // one '&'.
    DrawTextW(dc, line.c_str(), int(line.size()), &room, DT_CALCRECT | DT_SINGLELINE);
    // The original font is selected back before the DC and font are released. A GDI object should
    // not be deleted while it is still selected into a DC, so this order has to stay.
    SelectObject(dc, old);
    DeleteDC(dc);
    // Deleted last, once no DC holds it. The null check skips deletion if MakeDialogFont returned
    // no font.
    if (font) DeleteObject(font);
    // One horizontal dialog unit is a quarter of baseX, so units = pixels × 4 / baseX, and adding
    // baseX − 1 rounds the quotient up. For example, 76 px with baseX 6 gives (304 + 5) / 6 = 51,
    // where plain division would give 50 and cut off the text. An exact 75 px gives (300 + 5) / 6
    // = 50.
    return SHORT((room.right * 4 + baseX - 1) / baseX);
}

} // namespace plat::win
