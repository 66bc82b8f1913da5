// ConfigPreVenda.ini: the print settings of the pre-sale program, their program-wide copies and
// the settings window's logic (TfrmConfigImpPreVenda, "Configuração de Impressão").
#pragma once

#include <QString>
#include <QStringList>

namespace presale {

// The program-wide print settings; every print reads them, so that a saved change applies to
// the next ticket without a restart.
extern QString sImpressora;      // printer of the tickets; empty: the system's default printer
extern bool bPreview;            // show the preview instead of printing
extern bool bImprimir;           // ask "Deseja Imprimir Pré Venda?" first
extern int iTipoImp;             // 0 thermal ticket, 1 A4
extern bool bPerguntaTipoImp;    // let the user choose the print type after finishing a ticket

// ConfigPreVenda.ini in the program's folder.
QString arquivoConfig();

struct ConfigImpressao {
    QString impressora;
    bool preview = false;
    bool pergunta = false;
    int tipo = 0;
    bool perguntaTipo = false;
};

// A missing file or key takes the default of its key.
ConfigImpressao leConfig(const QString &arquivo);
// Writes the five keys of section Impressao, in the order the settings window saves them.
void gravaConfig(const QString &arquivo, const ConfigImpressao &config);
// Loads ConfigPreVenda.ini into the program-wide settings.
void LerIni();

class TfrmConfigImpPreVenda {
public:
    // The names of the printers installed on the computer, as the window lists them.
    explicit TfrmConfigImpPreVenda(QStringList impressoras);

    QStringList impressoras;
    int impressora = -1; // index in `impressoras`; -1: none selected
    bool preview = false;
    bool pergunta = false;
    bool perguntaTipo = false;
    int tipo = 0;        // the radio group "Tipo Impressão": 0 "Cupom", 1 "A4"

    // On show: the controls from the file; a saved printer that is no longer installed selects none.
    void LerIni();
    // "Salvar": writes the file and says "Salvo com Sucesso!"; raises base::Error when the file
    // cannot be written (nothing half-written stays).
    void btnSalvarClick();
};

} // namespace presale
