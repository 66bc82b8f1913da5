// The bank-slip component: settings, the list of titles, barcode and digitable line, remittance
// and return files, the slip PDF and its mail.
#pragma once

#include "platform/boleto/Enums.h"
#include "platform/boleto/Titulo.h"
#include "platform/net/Mail.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace report {
class Report;
}

namespace boleto {

class Banco;

struct ConfiguracaoBanco {
    boleto::TipoCobranca TipoCobranca = boleto::TipoCobranca::cobNenhum;
    int TamanhoMaximoNossoNum = 10;
    int LayoutVersaoArquivo = 0;  // 0: the bank's own version of the CNAB 240 layout
    int LayoutVersaoLote = 0;
    int CasasDecimaisMoraJuros = 2;
};

// The slip layouts by number; the component prints lPadrao (one slip per page) and lCarne
// (three per page), the other numbers print as lPadrao.
enum class LayoutBoleto {
    lPadrao, lCarne, lFatura, lPadraoEntrega, lReciboTopo, lPadraoEntrega2, lFaturaDetal, lTermica80mm,
    lPadraoPIX, lPrestaServicos, lCarneA5
};

class Cobranca {
public:
    ConfiguracaoBanco &banco() { return m_banco; }
    const ConfiguracaoBanco &banco() const { return m_banco; }
    Cedente &cedente() { return m_cedente; }
    const Cedente &cedente() const { return m_cedente; }

    boleto::LayoutRemessa LayoutRemessa = boleto::LayoutRemessa::c240;
    int NumeroArquivo = 0;
    QString DirArqRemessa;
    QString DirArqRetorno;
    QString NomeArqRetorno;
    // The file read last: its date and number as the bank wrote them.
    QDate DataArquivo;

    // Printing: the folder of the banks' logos ("<bank number>.png"), the layout, the PDF's name.
    QString DirLogo;
    LayoutBoleto LayOut = LayoutBoleto::lPadrao;
    QString NomeArquivo;

    std::vector<Titulo> &ListadeBoletos() { return m_titulos; }
    const std::vector<Titulo> &ListadeBoletos() const { return m_titulos; }
    Titulo &CriarTituloNaLista();

    // The bank's number (1, 237 ...); base::Error "Banco não suportado: <name>" for a collection
    // type this component has no bank for.
    int numeroBanco() const;
    QString MontarCodigoBarras(const Titulo &titulo) const;
    // The digitable line as printed (with its dots and blanks).
    QString MontarLinhaDigitavel(const Titulo &titulo) const;
    QString MontarCampoNossoNumero(const Titulo &titulo) const;
    QString MontarCampoCodigoCedente() const;

    // Writes the remittance file of the titles into DirArqRemessa and returns its full name.
    // `numeroRemessa` is the file's sequence number for the bank.
    QString GerarRemessa(int numeroRemessa);
    // The lines of that file, each 240 or 400 characters, without line ends.
    QStringList linhasRemessa(int numeroRemessa, const QDateTime &geracao) const;

    // Reads DirArqRetorno/NomeArqRetorno into the list of titles (the list is replaced) and sets
    // DataArquivo and NumeroArquivo; base::Error for a file of another bank or with lines of
    // the wrong size.
    void LerRetorno();
    void lerRetorno(const QByteArray &conteudo);
    // What the last return reading noticed and the caller must tell (occurrence codes the bank's
    // table does not have), one line each.
    const QStringList &avisosRetorno() const { return m_avisos; }

    // The slips of the list as one PDF file (NomeArquivo when `caminho` is empty); its full name.
    QString GerarPDF(const QString &caminho = {}) const;
    // Prints the slips on the named printer (the report engine's printers), without a dialog.
    void Imprimir(const QString &impressora, int copias = 1) const;
    // Shows the slips in the report preview, from which the user prints them.
    void Visualizar() const;
    // Sends the slips' PDF through `mail`. `corpo` is plain text.
    void EnviarEmail(net::Mail &mail, const net::MailAddress &de, const QString &para, const QString &assunto,
                     const QString &corpo, const QList<net::MailAttachment> &anexos = {}, bool confirmacaoLeitura = false) const;

    const Banco &bancoAtual() const;

private:
    // The slip layout over the list's titles, ready for any output.
    std::unique_ptr<report::Report> relatorio() const;

    ConfiguracaoBanco m_banco;
    Cedente m_cedente;
    std::vector<Titulo> m_titulos;
    QStringList m_avisos;
};

} // namespace boleto
