// The product builder of the tests.
#include "support/Produto.h"

namespace testsupport {

// Inserts one product row and commits it, binding the fields a test can vary as named parameters
// and writing the others as constants in the statement itself.
void makeProduto(db::Connection &conexao, const Produto &p)
{
    // With codigo 7 and an empty descricao the row is described as "PRODUTO 7". An empty `fiscal`
    // binds an invalid QVariant, which is stored as NULL, whereas its default of 0.0 stores a real
    // zero.
    conexao.execSQL(
        QStringLiteral(
            "insert into produto (codigo, empresa, descricao, tipo, grupo, unidade, dt_cadastro, ult_compra, "
            "ult_compra_anterior, pr_custo, perc_custo, margem, pr_venda, pr_custo_anterior, pr_venda_anterior, qtd_atual, "
            "qtd_fiscal, qtd_min, ncm, aliq_icm, aliq_pis, aliq_cof, servico, composicao) values (:c, 1, :d, :t, 1, "
            "'UN', '2026-01-02', 0, 0, 0, :perc, :margem, :venda, 0, 0, :q, :f, 0, :ncm, 0, 0, 0, :s, :k)"),
        {{QStringLiteral("c"), p.codigo},
         {QStringLiteral("d"), p.descricao.isEmpty() ? QStringLiteral("PRODUTO %1").arg(p.codigo) : p.descricao},
         {QStringLiteral("t"), p.tipo},
         {QStringLiteral("perc"), p.percCusto},
         {QStringLiteral("margem"), p.margem},
         {QStringLiteral("venda"), p.venda},
         {QStringLiteral("q"), p.qtd},
         {QStringLiteral("f"), p.fiscal ? QVariant(*p.fiscal) : QVariant()},
         {QStringLiteral("ncm"), p.ncm},
         {QStringLiteral("s"), p.servico},
         {QStringLiteral("k"), p.composicao}});
    conexao.commit();
}

} // namespace testsupport
