// TdmNFe: the back office's way to the NF-e component. ConfiguraNFe brings the component into
// line with the current company's parameters row before every NF-e or NFC-e operation, and the
// component's progress is shown in the status window while a service runs.
#pragma once

#include "documents/nfe/DAZuNFe.h"
#include "fiscal/DAZuIntegrador.h"
#include "documents/print/DANFeComponenteNFe.h"
#include "documents/print/DAZuNFeDANFCeFortes.h"
#include "documents/print/DAZuNFeDANFeESCPOS.h"
#include "documents/print/DAZuNFeDANFeRL.h"
#include "platform/base/Currency.h"
#include "platform/devices/PosPrinter.h"
#include "platform/net/Mail.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace core {
class TDados;
class TFrmEmail;
} // namespace core

namespace fiscal {

// What shows the component's progress; the program's is the status window TfrmStatus.
class JanelaStatus {
public:
    virtual ~JanelaStatus() = default;
    // Puts the text in the window, shows it and brings it to the front.
    virtual void Mostrar(const QString &texto) = 0;
    virtual void Ocultar() = 0;
};

class TdmNFe {
public:
    explicit TdmNFe(core::TDados &dados);
    ~TdmNFe();
    TdmNFe(const TdmNFe &) = delete;
    TdmNFe &operator=(const TdmNFe &) = delete;

    // "NFe" or "NFCe" (case-sensitive): the current company's VENDAS_PARAMETROS row into the
    // component's settings. Raises "Configure os parâmetros para emissão do NFe/NFCe!" before
    // changing anything when the company has no row.
    void ConfiguraNFe(const QString &Tipo);
    // The same for the parameters row of another company (the company of a stored note).
    void ConfiguraNFe(const QString &Tipo, int empresa);
    // The component's status event: the window's text for the new status.
    void DAZuNFeStatusChange();
    // The program's one status window, shared by the NF-e, CT-e and MDF-e modules: an empty text
    // hides it, none leaves it as it is, any other text shows it (made on first use).
    void MostrarStatus(const std::optional<QString> &texto);

    // The window text of a status: empty to hide the window, none to leave it as it is.
    static std::optional<QString> TextoDoStatus(docfiscal::TStatusDAZuNFe status);
    // A number typed in a fiscal panel (series, first and last number); raises base::Error with
    // "'<text>' não é um valor inteiro válido" for anything else.
    static int Inteiro(const QString &texto);
    // A stored wait or interval: below 1000 seconds, from 1000 on milliseconds; never above a
    // minute, since the whole program waits with it.
    static unsigned MilissegundosDe(qint64 armazenado);

    // Makes the status window on its first use; without one (tests, no screen) nothing is shown.
    std::function<std::unique_ptr<JanelaStatus>()> CriarJanelaStatus;
    JanelaStatus *Janela() const { return m_janela.get(); }

    // --- Printing set-up (DmNFeImpressao.cpp) ---
    // Each makes its layout the component's DANFE, with the supplier's line, the site and the
    // logo (only when the file exists: a missing one keeps the previous logo). `Tipo` is unused.
    void ImpressoraA4NFe(const QString &Tipo = {});
    void ImpressoraA4NFCe(const QString &Tipo = {});
    void ImpressoraGraficoNFCe(const QString &Tipo = {});
    // The ESC/POS roll: the receipt printer configured from the terminal row and left active.
    void ImpressoraBobina(const QString &Tipo = {});
    // The receipt printer set up (ImpressoraBobina) and, when it is active, its cash drawer opened.
    void AbreGaveta();
    // The printer code page of that name, without regard to case; a name outside the list keeps
    // the design value pc860.
    static devices::CodePage StrToPaginaCodigo(const QString &AValor);
    // The terminal's printer kind for an NFC-e: 1 A4, 3 graphic roll, anything else the ESC/POS
    // roll; only the two graphic layouts write a PDF.
    static int TipoImpressoraNFCe(const QString &TIPOIMPRESSORA);
    static bool TipoImpressoraGravaPDF(int tipo) { return tipo == 0 || tipo == 1 || tipo == 3; }
    // Prints the stored document once with the layout its model and the terminal ask for, with
    // the cancelled mark for "3" or "C"; an authorised one ("2", "T") also gets its PDF when the
    // layout writes PDFs.
    void ImprimirNFe(const QString &XML, const QString &Situacao, const QString &Tipo, base::Currency TRIBF,
                     base::Currency TRIBM, base::Currency TRIBE);
    // The layout the component prints with now.
    docprint::TDAZuDFeDANFeReport &LayoutAtual() const { return m_layoutAtual->Layout(); }

    // --- Shared fiscal actions (DmNFeAcoes.cpp) ---
    // Cancels an authorised document by event; the row (NFE_MASTER or NFCE_MASTER by `Tipo`)
    // gets the key, protocol, XML, `Situacao` and the event's document in XML_CANCELAMENTO.
    // `PastaEvento`, when given, is the folder the cancellation's event files go to (the NF-e
    // list's PATHCAN_NFE) instead of the parameters' event folder.
    bool CancelaNFe(const QString &XML, const QString &Justificativa, int Codigo, const QString &Tipo,
                    const QString &Situacao, const QString &PastaEvento = {});
    bool CartaCorrecao(const QString &Chave, const QString &CNPJ, int Sequencia, const QString &Texto,
                       const QString &Tipo);
    // True when the range counts as voided (102, or 563: the same range voided before).
    bool Inutilizar(const QString &Justificativa, const QString &CNPJ, const QString &Ano, const QString &Modelo,
                    const QString &Serie, int nInicial, int nFinal, const QString &Tipo);
    // Fetches the authorisation of a document whose answer was lost: row, XML file and PDF.
    bool RecuperaNFe(int Codigo, const QString &XML, base::Currency TRIB_FED, base::Currency TRIB_EST,
                     base::Currency TRIB_MUN, const QString &Tipo);
    // The taxpayer query: the answer's reason, or empty; a failure is shown, never raised.
    QString ConsultaIE(const QString &aDocumento, const QString &aUF);
    void EnviarEmal(const QString &email, const QString &Numero, const QString &XML, const QString &Cliente);
    // The mail dialog's document: the stored one loaded into the component, its XML saved in the
    // component's folder, and the dialog's channel mailing it with its XML and DANFE.
    void PreparaEmailDocumento(core::TFrmEmail &email, const QString &XML);
    // The month package to the accountant from the shop's mail account: the subject given, the
    // fixed text, the files attached under their names. Raises base::Error when the mail fails.
    void EnviaArquivosContador(const QString &para, const QString &nomeRemetente, const QString &assunto,
                               const QStringList &anexos);

    net::Mail Mail;
    dfe::TDAZuMail DAZuMail1;
    nfe::TDAZuNFe DAZuNFe;
    // The MF-e fiscal integrator, linked to DAZuNFe for the NFC-e of an MF-e terminal.
    TDAZuIntegrador DAZuIntegrador1;

    docprint::TDAZuNFeDANFeRL DAZuNFeDANFeRL1;
    docprint::TDAZuNFeDANFCeFortesA4 DAZuNFeDANFCeFortesA41;
    docprint::TDAZuNFeDANFCeFortes DANFCeFortesBobina;
    docprint::TDAZuNFeDANFeESCPOS DAZuNFeDANFeESCPOS1;
    devices::PosPrinter DAZuPosPrinter1;

private:
    void posicionaTerminal();
    void abreParametros();
    void selecionaLayout(docprint::TDANFeComponenteNFe &link);
    void selecionaLayoutGrafico(docprint::TDANFeComponenteNFe &link);
    void configuraImpressora();
    // Each returns the number of rows written (0 when no row has that code).
    int AtualizaNFeMaster(const QString &Chave, const QString &Protocolo, const QString &XML, const QString &Situacao,
                           const QString &Flag, int Codigo, const QString &XmlCancelamento = {});
    int AtualizaNFCeMaster(const QString &Chave, const QString &Protocolo, const QString &XML,
                            const QString &Situacao, const QString &Flag, int Codigo,
                            const QString &XmlCancelamento = {});
    int atualizaMaster(const QString &tabela, const QString &Chave, const QString &Protocolo, const QString &XML,
                        const QString &Situacao, const QString &Flag, int Codigo, const QString &XmlCancelamento);
    // The component's document list holding only the document of `XML`; raises when it holds none.
    nfe::NotaFiscal &carregaDocumento(const QString &XML);
    QString chaveDoDocumento(nfe::NotaFiscal &nota) const;
    QString xmlDoDocumento(nfe::NotaFiscal &nota) const;

    docprint::TDANFeComponenteNFe m_linkA4NFe{DAZuNFeDANFeRL1};
    docprint::TDANFeComponenteNFe m_linkA4NFCe{DAZuNFeDANFCeFortesA41};
    docprint::TDANFeComponenteNFe m_linkGraficoNFCe{DANFCeFortesBobina};
    docprint::TDANFeComponenteNFe m_linkBobina{DAZuNFeDANFeESCPOS1};
    docprint::TDANFeComponenteNFe *m_layoutAtual = &m_linkA4NFe;
    void configuraCertificado();
    void configuraWebServices();
    void configuraArquivos(const QString &Tipo);

    core::TDados &m_dados;
    std::unique_ptr<JanelaStatus> m_janela;
};

// The program's one NF-e data module, created at start-up.
extern TdmNFe *dmNFe;

} // namespace fiscal
