// TfrmConsNFe: the back office's list of the company's NF-e (model 55) without its widgets: the
// notes of one status tab by period, client and search text; new and edit through the NF-e
// editor; cancellation with the stock reversal, number voiding, recovery, printing, correction
// letters, e-mail, the WhatsApp hand-over, the list report and the month close for the accountant.
#pragma once

#include "fiscal/ListaDocumentos.h"
#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <optional>

namespace core {
class TDados;
class TFrmEmail;
} // namespace core

namespace fiscal {

class TdmNFe;
class TfrmCadNFe;

class TfrmConsNFe : public ListaDocumentos {
public:
    TfrmConsNFe(core::TDados &dados, TdmNFe &dmNFe);
    ~TfrmConsNFe() override;
    TfrmConsNFe(const TfrmConsNFe &) = delete;
    TfrmConsNFe &operator=(const TfrmConsNFe &) = delete;

    static QString caption() { return QStringLiteral("Nota Fiscal Eletrônica"); }

    // --- The list (ConsNFe.cpp) ---
    // The tabs in status order: tab i shows SITUACAO i + 1.
    static const QStringList &TitulosDasAbas();
    static QString SituacaoDaAba(int aba);
    static const QStringList &TitulosDasColunas();
    const QStringList &titulos() const override { return TitulosDasColunas(); }
    db::Query &lista() override { return qryNFe; }
    static const QStringList &CamposDasColunas();
    // The buttons that depend on the status tab; every other button is on for every tab.
    struct Botoes {
        bool cancelar = false, recuperar = false, imprimir = false, cce = false, email = false, whats = false;
    };
    static Botoes BotoesDaAba(int aba);

    // This computer's terminal row ("Terminal não cadastrado!" when missing, the screen usable
    // all the same), the period of the current month, the first client entry, the list.
    void FormShow();
    // Re-queries the list with the client, company, period, search text, tab and order, every
    // value bound. A request numbered below the last one served is dropped.
    void localiza(quint64 pedido = 0) override;
    // The column title as shown: ">>" before the search column's.
    QString TituloDaColuna(int coluna) const;
    QString SituacaoAtual();
    void AbreItens();

    // The client box: code 0 "<todas os clientes" first, then every customer as RAZAO | CNPJ.
    struct ItemCliente {
        int codigo = 0;
        QString texto;
    };
    QList<ItemCliente> Clientes();
    // The reference box: the customer whose REFERENCIA is the text, 0 for none or blank.
    void SelecionaReferencia(const QString &referencia);

    int Cliente = 0;
    db::Query qryNFe;    // the list
    db::Query qryItens;  // the items of the list's current row
    db::Query qryCartas; // the correction letters of the list's current row

    // --- New and edit (ConsNFe.cpp) ---
    // The editor's controls a status allows: save, transmit, leave, item grid, header panel,
    // number field and the bottom tabs.
    struct EstadoEdicao {
        bool gravar = false, transmitir = false, sair = false, itens = false, cabecalho = false, numero = false,
             abas = false;
    };
    static std::optional<EstadoEdicao> EstadoDaEdicao(const QString &situacao);
    // F2: a new note in the editor with the list's defaults on top of the editor's own.
    void Novo(TfrmCadNFe &cad);
    // F3: the current note opened in the editor; nothing for an empty list, the message for a
    // note that may no longer change. A note holding its key keeps its series.
    std::optional<EstadoEdicao> Alterar(TfrmCadNFe &cad);

    // --- Actions on a stored note (ConsNFeAcoes.cpp) ---
    // F4: cancels the authorised note at the authority and puts back exactly the stock its items
    // moved.
    void Cancelar() override;
    // Reverses the stock moves of the note's items (GERA_ES "S") in the caller's transaction.
    void EstornaEstoque(int codigo);
    // F5: the voiding panel's fields, the numbers as last typed.
    Inutilizacao PreparaInutilizacao() override;
    void Inutilizar(const Inutilizacao &dados) override;
    // F6: the authorisation of a note left in duplicity.
    void Recuperar() override;
    // F7: the DANFE of the current note (the cancelled mark on a cancelled one).
    void Imprimir() override;
    // F8: the letters of the current note, newest first; the sequence the next one gets.
    int AbreCarta();
    // "Enviar": the letter goes to the authority and is kept only once registered (135, 136).
    bool EnviaCarta(const QString &correcao);
    // F9: the mail dialog set up for the current note; the caller shows it.
    void PreparaEmail(core::TFrmEmail &email) override;
    // F11: the DANFE and XML into the program's PDF folder and the note marked for the outside
    // WhatsApp sender to the number the prompt gives (11 digits).
    void EnviaWhatsApp() override;
    std::function<QString()> PedeNumeroWhatsApp;
    // F10: the list report previewed.
    void Relatorio() override;

    // --- The month close for the accountant (FechamentoMesNFe.cpp) ---
    // F12: the page's fields.
    FechamentoMes AbreFechamento();
    // "Gerar": every authorised and cancelled note's XML and PDF, the PDF list, the zip.
    void Gerar(const FechamentoMes &f) override;
    // "Enviar E-mail": the zip and the PDF list to the accountant; a failure is shown.
    void EnviarEmail(const FechamentoMes &f) override;
    QString ArquivoDaLista(const FechamentoMes &f) const;
    std::function<void()> aoProgredir;
    // The delivery of the last error report to the chat; it runs apart from the screen.
    std::shared_future<bool> UltimoRelato;

private:
    void abreEmpresa();
    // The component set up for this company's NF-e; without a parameters row the user is told
    // and the action goes on with the component as it was.
    void configura();
    QString empresa(const char *coluna);
    QString parametro(const char *coluna);
    QString sqlDoNumero() const override;
    bool documentoProprio(const QString &situacao) const override;
    void marcaInutilizada(int codigo) override;
    base::Currency moedaAtual(const char *coluna);
    // An error of a tax-authority action: shown to the user, and reported to the maker's chat
    // when the shop turned that report on.
    void relataErro(const QString &origem, const QString &texto);
    void periodo(db::Query &q);
    QString pastaDoMes(const QDate &mes);

    core::TDados &m_dados;
    TdmNFe &m_nfe;
    db::Query m_empresa, m_parametros, m_terminal;
    Inutilizacao m_inutilizacao;
};

} // namespace fiscal
