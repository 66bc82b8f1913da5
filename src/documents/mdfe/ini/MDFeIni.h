// The MDF-e ini exchange text: one manifest as sections of key=value lines, for programs that do
// not speak the XML layout. The document's GerarMDFeIni and LerArqIni are these functions over its
// model. Numbers and dates have one form on every machine (decimal comma, "dd/mm/yyyy",
// "dd/mm/yyyy hh:mm:ss") and are read with "." or ","; values keep one line through "\xHH" escapes.
#pragma once

#include "documents/mdfe/model/ConfiguracoesMDFe.h"
#include "documents/mdfe/model/MDFe.h"

#include <QString>

#include <functional>

namespace mdfe {

// The ini text of `MDFe`: no blank line, every line ending with CR LF. Reads the model only.
// Throws dfe::EDAZuDFeException with "MDFe Inconsistente para gerar INI. Chave Inválida." when
// infMDFe.Id holds no valid access key (the XML was never generated), and base::Error when a list
// has more items than its numbering can name.
QString GerarMDFeIni(const TMDFe &MDFe);

// What the import takes from the component where the text says nothing, and how it regenerates
// the XML once the whole text was read.
struct TLeituraMDFeIni {
    TVersaoMDFe VersaoDF = ve300;  // [infMDFe] versao absent
    int FormaEmissaoCodigo = 1;    // [ide] tpEmis absent
    // The document's GerarXML; by default the writer alone, with its own options.
    std::function<QString(TMDFe &)> GerarXML;
};
TLeituraMDFeIni LeituraMDFeIni(const TConfiguracoesMDFe &Configuracoes);

// Fills `MDFe` from ini text (appending to its lists, as the format reads) and returns the
// regenerated XML. The text is read into a copy, handed over only when all of it was read: a
// text that fails leaves `MDFe` as it was. Never reads a file: anything but ini text is refused
// with "String INI informada não é válida.". Throws base::Error on an unreadable date, a list
// longer than its numbering and an unusable text; what GerarXML throws leaves the model read.
QString LerArqIni(const QString &AIniString, TMDFe &MDFe, const TLeituraMDFeIni &leitura);
// The same from the file `Caminho` ("Arquivo: <name> não encontrado." when there is none), for the
// callers that were handed a file name by the user of this computer, never by outside text.
QString LerArquivoIni(const QString &Caminho, TMDFe &MDFe, const TLeituraMDFeIni &leitura);

} // namespace mdfe
