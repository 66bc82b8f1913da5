// TfrmPedidoVenda, "Pedido de Vendas": the list of the company's sales and orders with their
// lines: reprint on A4 or on the receipt printer (caixa.txt), mail as PDF, change of an open or
// saved order and a new order in the order-entry form, and the cancel of a sale with its money,
// serial numbers and stock put back.
#pragma once

#include "orders/BuscaLista.h"

#include "platform/db/Query.h"

#include <functional>

namespace core {
class TDados;
class TDMEstoque;
class TDMImpressao;
class TFrmEmail;
} // namespace core
namespace report {
class Report;
}

namespace orders {

class TfrmPedidoVenda {
public:
    TfrmPedidoVenda(core::TDados &dados, core::TDMEstoque &estoque);
    ~TfrmPedidoVenda();
    TfrmPedidoVenda(const TfrmPedidoVenda &) = delete;
    TfrmPedidoVenda &operator=(const TfrmPedidoVenda &) = delete;

    static QString caption() { return QStringLiteral("Pedido de Vendas"); }
    static QString telaDireitos() { return QStringLiteral("frmPedidoVenda"); }
    static QStringList abasSituacao() { return {"Todos", "Aberto", "Gravado", "Fechado", "Cancelado"}; }
    static QStringList abasTipo() { return {"Pedidos", "Cupom", "Todos"}; }

    TBuscaLista busca;
    int abaSituacao = 0;
    int abaTipo = 2;
    QString lblTotal;
    bool chkEndereco = false; // "Imprime Endereço do Cliente"
    bool pnlImpressaoVisivel = false;
    bool btnCancelarVisivel = false;
    bool btnNovoHabilitado = true, btnAtualizarHabilitado = true, btnImprimirHabilitado = true;

    // The list (VENDAS_MASTER with RAZAO, VIRTUAL_CLIENTE, VENDEDOR, VIRTUAL_VENDEDOR,
    // VIRTUAL_SITUACAO, VIRTUAL_TIPO, TTOTAL) and the lines of its current sale.
    db::Query qryVendas, qryItens;

    // What the window does for the logic; the program installs them, tests script them.
    std::function<void()> aprovaSupervisor;                 // TFrmSupervisor (sets TDados::vAutorizar)
    // The order-entry form shown modally: tag 0 a new order, 1 the order `codigo` of `pessoa`.
    std::function<void(int tag, int codigo, const QString &pessoa)> abreCadvenda;
    std::function<void(core::TFrmEmail &)> mostraEmail;       // the mail form, modally
    core::TDMImpressao *impressao = nullptr;                  // the receipt printer (DMImpressao when null)

    // A check another library runs before the cancel's own checks, on a sale not yet cancelled:
    // false stops the cancel (the check told the user why).
    static std::function<bool(core::TDados &, int venda)> &verificaCancelamento();
    // Opens the list on the one sale `venda`, whatever its date and status (the other screens
    // that print a sale's order through this list's prints).
    void AbreVenda(int venda);

    static QString situacaoTexto(const QString &situacao);
    static QString tipoTexto(const QString &tipo);

    // Creation (the rights of "F4 - Cancelar") and showing (the first title clicked).
    void FormCreate();
    void FormShow();
    void TitleClick(int i);
    void Filtrar();
    // The lines of the current sale, whenever the current sale changes.
    void AbreItens();
    int codigoAtual();
    QString situacaoAtual();

    // F5 "Atualizar", F2 "Novo", "F5 - Alterar", F4 "Cancelar".
    void Atualizar();
    void Novo();
    void Alterar();
    void Cancelar();
    bool VendaTemRecebimento(int venda);
    bool VendaTemNFCe(int venda);
    // Only finalised returns: an open one moved no goods nor money yet.
    bool VendaTemDevolucao(int venda);

    // F6 opens the print panel; "Visualizar" (A4), "Bobina" and F9 "Email".
    void Imprimir();
    void ImprimeA4();
    void preparaRelatorio(report::Report &relatorio, const QString &modelo);
    void ImprimeBobina();
    QStringList linhasBobina();
    void Email();
    // The report variables "FPG" and "FFPG".
    bool frxReportGetValue(const QString &nome, QVariant &valor);

private:
    void cancelaVenda(int venda, const QString &situacao);
    // The sale's payment rows with a value: the kind's description and TOTAL.
    QList<std::pair<QString, base::Currency>> pagamentos(int venda);
    db::Query qryPV;
    core::TDados &m_dados;
    core::TDMEstoque &m_estoque;
};

} // namespace orders
