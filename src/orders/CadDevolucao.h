// TfrmCadDevolucao, "Devolução de Venda": the sale return editor's logic: the import of the lines
// a finished sale can still return, the quantity returned per line, save, and the finalising
// that puts the goods back into stock and gives the money back by the kind of return.
#pragma once

#include "orders/OrdemServico.h"

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QString>

#include <functional>

namespace core {
class TDados;
class TDMEstoque;
} // namespace core

namespace orders {

class TfrmTrocaPDV;

inline const QString kTrocaMercadoria = QStringLiteral("TROCA MERCADORIA");
inline const QString kDevolveDinheiro = QStringLiteral("DEVOLVE DINHEIRO");
inline const QString kEstornaParcela = QStringLiteral("ESTORNA PARCELA");

// Puts a sale line's quantity back into stock: the product, its variant and a kit's components
// (a kit's own stock never moves). Inside the caller's unit of work.
void entradaEstoque(core::TDMEstoque &estoque, int produto, int grade, const base::Currency &qtd);

class TfrmCadDevolucao {
public:
    TfrmCadDevolucao(core::TDados &dados, core::TDMEstoque &estoque);
    ~TfrmCadDevolucao();
    TfrmCadDevolucao(const TfrmCadDevolucao &) = delete;
    TfrmCadDevolucao &operator=(const TfrmCadDevolucao &) = delete;

    static QString caption() { return QStringLiteral("Devolução de Venda"); }
    static QStringList tipos() { return {kTrocaMercadoria, kDevolveDinheiro, kEstornaParcela}; }
    // "ABERTO", "FECHADA", "CANCELADA".
    static QString situacaoTexto(const QString &situacao);

    // --- The header as the screen shows it. The row is written at the first import or save. ---
    int codigo = 0;
    QString edtVenda; // "Venda nº"
    int fkVenda = 0, fkCliente = 0, fkVendedor = 0, fkEmpresa = 0;
    QDate data;
    QString cliente, vendedor;
    QString tipo, obs;
    QString situacao = QStringLiteral("A");
    base::Currency total;
    bool somenteLeitura = false;
    bool btnGravarHabilitado = true, btnFinalizarHabilitado = true, btnImportarHabilitado = true;
    bool fechar = false; // the editor closes

    // The lines: CODIGO, ITEM, FK_PRODUTO, PRODUTO, PRECO, QTD_VENDIDA, QTD, TOTAL, by ITEM.
    db::Query qryItens;

    // "Pesq. Produto": shows the exchange dialog modally; the program installs it.
    std::function<void(TfrmTrocaPDV &)> mostraTroca;

    // A new return: today, open, nothing written yet.
    void novo();
    // An existing return, for a change or read-only (view); false when it does not exist.
    bool abre(int codigoDevolucao, bool visualizar);

    // "Importar Venda" with "Venda nº", and the import of a given sale (the exchange dialog's).
    void btnImportarClick();
    void ImportarVenda(int venda);
    // The line rules on line `linha` (DEVOLUCAO_DETALHE.CODIGO); false when refused (and told).
    bool gravaLinha(int linha, const base::Currency &qtd, const base::Currency &preco);
    // Ctrl+Delete on the grid.
    void excluiLinha(int linha);
    // "Pesq. Produto".
    void PesqProduto();

    // F2, F3, F12.
    void Gravar();
    void Finalizar();
    void Sair();

private:
    void gravaCabecalho();
    void reabreItens(int posicionaEm = 0);
    base::Currency totalDasLinhas();
    void recalculaTotal();
    void leNomes();
    // The money step's checks, before anything is written; false when refused (and told).
    bool confereFinanceiro();
    base::Currency dinheiroDisponivel(bool &pagoEmDinheiro);
    void estornaParcelas();
    void devolveDinheiro();
    void baixaEstoqueEQuantidades();

    core::TDados &m_dados;
    core::TDMEstoque &m_estoque;
};

} // namespace orders
