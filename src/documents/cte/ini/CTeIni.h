// The CT-e ini exchange text: one CT-e, CT-e OS or GTV-e as sections of key=value lines, for
// programs that do not speak the XML layout. The document's GerarCTeIni and LerArqIni are these
// functions over its model. Which groups are written follows the document's own kind (its model
// and tpCTe), never the component's settings; numbers and dates have one form on every machine
// (decimal comma, "dd/mm/yyyy", "dd/mm/yyyy hh:mm:ss") and are read with "." or ","; values keep
// one line through "\xHH" escapes.
#pragma once

#include "documents/cte/model/CTe.h"
#include "documents/cte/model/ConfiguracoesCTe.h"

#include <QString>

#include <functional>
#include <optional>

namespace cte {

// The kind a document is of by its own fields: simplified by tpCTe, else by its model code.
TModeloCTe ModeloDoCTe(const TCTe &CTe);

// The ini text of `CTe`: no blank line, every line ending with CR LF. Reads the model only.
// Throws EDAZuCTeException with "CTe Inconsistente para gerar INI. Chave Inválida." when
// infCTe.Id holds no valid access key (the XML was never generated), and base::Error when a list
// has more items than its numbering can name.
QString GerarCTeIni(const TCTe &CTe);

// What the import takes from the component where the text says nothing, and how it regenerates
// the XML once the whole text was read.
struct TLeituraCTeIni {
    TVersaoCTe VersaoDF = ve400;                       // [infCTe] versao absent; the rail keys
    int FormaEmissaoCodigo = 1;                        // [ide] tpemis absent
    dfe::TpcnTipoAmbiente Ambiente = dfe::taProducao;  // [ide] tpAmb absent
    // The document's GerarXML; by default the writer alone, with its own options.
    std::function<QString(TCTe &)> GerarXML;
};
TLeituraCTeIni LeituraCTeIni(const TConfiguracoesCTe &Configuracoes);

// What an import gives back: the regenerated XML, and the component model the text's "mod" names
// (none for a number that is no CT-e model). The caller's settings are never changed by a text.
struct TResultadoCTeIni {
    QString XML;
    std::optional<TModeloCTe> ModeloDF;
};

// Fills `CTe` from ini text (appending to its lists, as the format reads) and regenerates its XML.
// The text is read into a copy, handed over only when all of it was read: a text that fails
// leaves `CTe` as it was. Never reads a file: anything but ini text is refused with "String INI
// informada não é válida.". Throws base::Error on an unreadable date or time, an "infNF" model
// other than "01" or "04", a list longer than its numbering and an unusable text; what GerarXML
// throws leaves the model read.
TResultadoCTeIni LerArqIni(const QString &AIniString, TCTe &CTe, const TLeituraCTeIni &leitura);
// The same from the file `Caminho` ("Arquivo: <name> não encontrado." when there is none), for the
// callers that were handed a file name by the user of this computer, never by outside text.
TResultadoCTeIni LerArquivoIni(const QString &Caminho, TCTe &CTe, const TLeituraCTeIni &leitura);

} // namespace cte
