// The tables page of the sale screen: the current table, its item panel, picking, opening and
// refreshing tables, the transfer dialog's key and the recomputation of a moved sale.
#include "sale/PDV.h"

#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/db/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

namespace sale {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

// Gives 0 when the tables query is closed or has no rows; callers read 0 or less as no table
// selected.
int TFrmPDV::mesaAtual()
{
    db::Query &m = m_dados.qryMesas;
    return m.active() && !m.isEmpty() ? m.fieldByName(s("CODIGO")).asInteger() : 0;
}

// The item panel of the tables page is enabled while the current row's SITUACAO is "O". The flag
// is not live, so this has to run again after the current table or its status changes, and before
// painelHabilitado is tested to set the focus.
void TFrmPDV::HabilitaMesa()
{
    db::Query &m = m_dados.qryMesas;
    paginas[size_t(Pagina::Restaurante)].painelHabilitado =
        m.active() && !m.isEmpty() && m.fieldByName(s("SITUACAO")).asString() == QLatin1String("O");
}

// Closing the query loses the cursor, so the current code is read first and located again
// afterwards. Without that, every gravaMesa would move the operator off the chosen table.
void TFrmPDV::ReabreMesas()
{
    const int atual = mesaAtual();
    m_dados.qryMesas.close();
    m_dados.qryMesas.open();
    if (atual > 0)
        m_dados.qryMesas.locate(s("CODIGO"), atual);
}

// An empty situacao changes the link alone and leaves the status as stored: inserevenda passes
// QString(), while IniciaProximaVenda passes "L" with sale 0 to free the table. The list is
// reopened after the unit, so the screen shows the new values.
void TFrmPDV::gravaMesa(int codigo, const QString &situacao, int fkVenda)
{
    db::unitOfWork(m_dados.Conexao, [&] {
        if (situacao.isEmpty())
            m_dados.Conexao.execSQL(QStringLiteral("update MESAS set FK_VENDA=:V where CODIGO=:M"), {{s("V"), fkVenda}, {s("M"), codigo}});
        else
            m_dados.Conexao.execSQL(QStringLiteral("update MESAS set FK_VENDA=:V, SITUACAO=:S where CODIGO=:M"),
                                    {{s("V"), fkVenda}, {s("S"), situacao}, {s("M"), codigo}});
    });
    ReabreMesas();
}

// Shows what the picked table holds without creating a sale; a new one comes from VendaExiste.
void TFrmPDV::ImgOcupadoClick()
{
    if (mesaAtual() <= 0)
        return;
    const int venda = BuscaVendaAberta();
    if (venda > 0) {
        AbreVenda(venda, m_dados.FTIpoPDV);
    } else {
        // A table without an open sale shows no items.
        qryItem.close();
        qryVenda.close();
        qryVendaCalcFields();
    }
    HabilitaMesa();
    if (pagina().painelHabilitado)
        foco = nomeCampoProduto();
    notifica();
}

void TFrmPDV::btnAbrirMesaClick(bool pedeNumero)
{
    try {
        if (pedeNumero) {
            // An empty or non-numeric answer converts to 0, which is then looked up like a typed
            // number.
            const int numero = ui::dialogs().inputBox(QStringLiteral("Mesa"), QStringLiteral("Número:"), QString()).trimmed().toInt();
            // Reopened before the lookup so that the occupied check reads the stored status, not
            // the one last shown.
            ReabreMesas();
            if (!m_dados.qryMesas.locate(s("CODIGO"), numero))
                throw base::Error(QStringLiteral("Mesa não existe!"));
            if (m_dados.qryMesas.fieldByName(s("SITUACAO")).asString() == QLatin1String("O"))
                throw base::Error(QStringLiteral("Mesa já está ocupada!"));
        }
        if (paginaAtiva == Pagina::Restaurante && mesaAtual() > 0) {
            // The table is marked occupied first. VendaExiste then finds or creates its sale, and
            // gravaCabecalho posts the stamp that a resumed sale still has pending.
            gravaMesa(mesaAtual(), QStringLiteral("O"), vendaAtual());
            VendaExiste();
            gravaCabecalho();
        }
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    HabilitaMesa();
    if (pagina().painelHabilitado)
        foco = nomeCampoProduto();
    notifica();
}

void TFrmPDV::btnAtualizaMesaClick()
{
    if (!visivel.value(s("btnAtualizaMesa")) || paginaAtiva != Pagina::Restaurante)
        return;
    ReabreMesas();
    HabilitaMesa();
    notifica();
}

void TFrmPDV::btnTransferirMesaClick()
{
    if (!visivel.value(s("btnTransferirMesa")) || !transfereMesa)
        return;
    transfereMesa();
    notifica();
}

void TFrmPDV::CalcTotalMesa(int venda)
{
    // The moved items keep their codes and with them their kit rows: only the totals change.
    db::unitOfWork(m_dados.Conexao, [&] { itens.TotalizaVenda(venda); });
    // The totals were written past the open header, so it is read again to show them.
    if (qryVenda.active())
        qryVenda.refresh();
}

} // namespace sale
