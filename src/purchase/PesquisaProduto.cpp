// The product search of the supplier-note import: the filter is always a bound parameter.
#include "purchase/PesquisaProduto.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "platform/base/Text.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace purchase {

namespace {

// One searchable column: the title shown, the column that orders the result and the where
// condition. Pesquisa pastes campo and filtro into the SQL as they stand and binds the single name
// :P, so a new entry must use that name.
struct Coluna {
    const char *titulo;
    const char *campo;
    const char *filtro;
};
// The column names are the program's own: only the pattern comes from the user, bound.
const Coluna kColunas[] = {
    // The pattern is typed apart from the column: it is longer than a barcode when it ends in %.
    {"Código", "CODIGO", "cast(CODIGO as varchar(20)) like cast(:P as varchar(40))"},
    {"Código Barras", "CODBARRA", "CODBARRA like cast(:P as varchar(40))"},
    {"Descrição", "DESCRICAO", "DESCRICAO like cast(:P as varchar(40))"},
};

// An index outside the table is clamped: -1 gives Código, 7 gives Descrição. The 2 is the last
// index of kColunas and appears again in ColunaClick, so both change with the table.
const Coluna &coluna(int i) { return kColunas[qBound(0, i, 2)]; }

} // namespace

TfrmPesquisaProduto::TfrmPesquisaProduto(core::TDados &dados) : qryProduto(dados.Conexao), m_dados(dados)
{
    qryProduto.setReadOnly(true);
}

QString TfrmPesquisaProduto::tituloColuna(int i) const
{
    const QString titulo = QString::fromUtf8(coluna(i).titulo);
    return i == idx ? QStringLiteral(">>") + titulo : titulo;
}

QString TfrmPesquisaProduto::captionBusca() const
{
    return QStringLiteral("F5 | Localizar <<") + QString::fromUtf8(coluna(idx).titulo) + QStringLiteral(">>");
}

// Going through ColunaClick clamps the idx that the caller set; a blank texto lists every product.
void TfrmPesquisaProduto::FormShow() { ColunaClick(idx); }

void TfrmPesquisaProduto::ColunaClick(int i)
{
    // idx is settled first because Pesquisa takes the condition, the pattern and the order from
    // it.
    idx = qBound(0, i, 2);
    Pesquisa(texto);
}

void TfrmPesquisaProduto::Pesquisa(const QString &novoTexto)
{
    // With 35 characters and a % at each end the pattern has at most 37, within the varchar(40) of
    // the conditions.
    texto = base::upperCase(novoTexto).left(kTamanhoBusca);
    const Coluna &c = coluna(idx);
    // The trimmed copy only decides whether there is a filter; the pattern keeps the typed spaces.
    const QString busca = texto.trimmed();
    QString sql = QStringLiteral("select codigo, codbarra, descricao, grupo, pr_venda from produto");
    QString padrao;
    if (!busca.isEmpty()) {
        sql += QStringLiteral(" where ") + QString::fromLatin1(c.filtro);
        // "12" becomes "12%" for a code or a barcode and "%12%" for a description. The code is cut
        // to 10 characters, the digits of the largest int.
        padrao = idx == 0 ? texto.left(10) + u'%' : idx == 1 ? texto + u'%' : u'%' + texto + u'%';
    }
    sql += QStringLiteral(" order by ") + QString::fromLatin1(c.campo);
    qryProduto.close();
    qryProduto.setSql(sql);
    // :P exists in the SQL only when the where was added, which is when padrao is filled.
    if (!padrao.isEmpty())
        qryProduto.paramByName(QStringLiteral("P")).setAsString(padrao);
    qryProduto.open();
}

bool TfrmPesquisaProduto::btnVincularClick()
{
    if (!qryProduto.active() || qryProduto.isEmpty())
        return false; // nothing to hand back: the dialog stays open
    const int escolhido = int(core::campo(qryProduto, "CODIGO").asInteger());
    // The same supplier's link from another code of its own to this product.
    const QVariantMap params{{QStringLiteral("F"), FFornecedor}, {QStringLiteral("C"), FProduto}, {QStringLiteral("P"), escolhido}};
    const QVariantMap outro = core::linha(m_dados.Conexao,
                                          QStringLiteral("select first 1 ID_PRODUTO_FORN from XMLPRODUTO where ID_FORNECEDOR = :F "
                                                         "and ID_PRODUTO_FORN <> :C and ID_PRODUTO_LOCAL = :P"),
                                          params);
    if (!outro.isEmpty()) {
        if (!ui::dialogs().question(QStringLiteral("Produto já está vinculado! Deseja Fazer Novo Vínculo?")))
            return false;
        // Only the old link is deleted here; no new one is written by this method, which just
        // hands the product back.
        db::unitOfWork(m_dados.Conexao, [&] {
            m_dados.Conexao.execSQL(QStringLiteral("delete from XMLPRODUTO where ID_FORNECEDOR = :F and ID_PRODUTO_FORN = :C "
                                                   "and ID_PRODUTO_LOCAL = :P"),
                                    {{QStringLiteral("F"), FFornecedor},
                                     {QStringLiteral("C"), outro.value(QStringLiteral("ID_PRODUTO_FORN"))},
                                     {QStringLiteral("P"), escolhido}});
        });
    }
    // The answer is written last, so a No or a failed delete leaves the previous one unchanged.
    produto = escolhido;
    grupo = int(core::campo(qryProduto, "GRUPO").asInteger());
    prVenda = core::campo(qryProduto, "PR_VENDA").asCurrency();
    m_dados.vCodProduto = produto;
    return true;
}

void TfrmPesquisaProduto::btnSairClick()
{
    produto = 0;
    grupo = 0;
    prVenda = {};
    m_dados.vCodProduto = 0;
}

} // namespace purchase
