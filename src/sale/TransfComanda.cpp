// The table transfer: refusals first, then one unit of work, then the sale screen shows the
// destination's sale.
#include "sale/TransfComanda.h"

#include "sale/PDV.h"

#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/db/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

namespace sale {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

// An unknown code counts 0 rows and returns false. Transferir asks this for both ends before
// anything is written.
bool mesaExiste(db::Connection &c, int codigo)
{
    db::Query q(c);
    q.setSql(QStringLiteral("select count(*) from MESAS where CODIGO=:M"));
    q.paramByName(QStringLiteral("M")).setAsInteger(codigo);
    q.open();
    return q.field(0).asInteger() > 0;
}

// Returns the highest code among the table's open sales (SITUACAO 'X'). max over no rows is null,
// which coalesce turns into 0, so callers read 0 as "no open sale on this table".
int vendaAbertaDaMesa(db::Connection &c, int mesa)
{
    db::Query q(c);
    q.setSql(QStringLiteral("select coalesce(max(CODIGO), 0) from VENDAS_MASTER where FK_MESA=:M and SITUACAO='X'"));
    q.paramByName(QStringLiteral("M")).setAsInteger(mesa);
    q.open();
    return q.field(0).asInteger();
}
} // namespace

TfrmTransfComanda::TfrmTransfComanda(TFrmPDV &pdv) : m_pdv(pdv) {}

bool TfrmTransfComanda::recusaTecla(QChar tecla)
{
    return !(tecla.isDigit() || tecla == QChar(8) || tecla == QChar(9) || tecla == QChar(13) || tecla == QChar(27));
}

bool TfrmTransfComanda::Transferir()
{
    try {
        // Blank texts are refused before conversion: toInt would turn them into 0 and a later
        // check would then refuse with a message about the wrong problem.
        if (edtOrigem.trimmed().isEmpty())
            throw base::Error(QStringLiteral("Informe a Mesa/Comanda de Origem!"));
        if (edtDestino.trimmed().isEmpty())
            throw base::Error(QStringLiteral("Informe a Mesa/Comanda de Destino!"));
        // Tables are numbers: "05" and "5" are the same table.
        const int origem = edtOrigem.trimmed().toInt();
        const int destino = edtDestino.trimmed().toInt();
        if (origem == destino)
            throw base::Error(QStringLiteral("Origem é igual ao Desinto!"));
        db::Connection &c = m_pdv.dados().Conexao;
        if (!mesaExiste(c, origem))
            throw base::Error(QStringLiteral("Mesa de Origem não Cadastrada!"));
        if (!mesaExiste(c, destino))
            throw base::Error(QStringLiteral("Mesa de Destino não Cadastrada!"));
        // Stays inside the try, so a base::Error raised while writing is shown like a refusal and
        // returns false. The success message is reached only after transfere has returned.
        transfere(origem, destino);
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        return false;
    }
    ui::dialogs().information(QStringLiteral("Transferência de MESA/COMANDA realizada com sucesso!"));
    return true;
}

void TfrmTransfComanda::transfere(int origem, int destino)
{
    core::TDados &dados = m_pdv.dados();
    db::Connection &c = dados.Conexao;
    // Called before the unit of work opens, so its writes do not belong to the unit below.
    m_pdv.gravaCabecalho();
    int vendaDestino = 0;
    {
        // Statuses, the destination's sale, the items and the origin's cancel together: the
        // order is never left on a cancelled sale.
        db::unitOfWork(c, [&] {
            c.execSQL(QStringLiteral("update MESAS set SITUACAO='L' where CODIGO=:M"), {{s("M"), origem}});
            c.execSQL(QStringLiteral("update MESAS set SITUACAO='O' where CODIGO=:M"), {{s("M"), destino}});
            // When the origin has no open sale, only the two statuses change and vendaDestino
            // stays 0, which later keeps the screen from opening a sale.
            const int vendaOrigem = vendaAbertaDaMesa(c, origem);
            if (vendaOrigem > 0) {
                vendaDestino = vendaAbertaDaMesa(c, destino);
                if (vendaDestino == 0) {
                    // criaVenda is called with the mode and the active page switched to the
                    // restaurant ones, whatever the screen was showing; both are put back once it
                    // returns.
                    const QString modo = dados.FTIpoPDV;
                    dados.FTIpoPDV = QStringLiteral("RESTAURANTE");
                    const Pagina pagina = m_pdv.paginaAtiva;
                    m_pdv.paginaAtiva = Pagina::Restaurante;
                    vendaDestino = m_pdv.criaVenda(destino, 0);
                    m_pdv.paginaAtiva = pagina;
                    dados.FTIpoPDV = modo;
                }
                c.execSQL(QStringLiteral("update MESAS set FK_VENDA=:V where CODIGO=:M"), {{s("V"), vendaDestino}, {s("M"), destino}});
                // The moved items follow the destination's own, so item numbers stay one per item.
                db::Query itens(c);
                // Reading in ITEM order keeps the origin's sequence. If ProximoItem gives 4 for
                // the destination, origin items 1 and 2 become 4 and 5.
                itens.setSql(QStringLiteral("select CODIGO from VENDAS_DETALHE where FKVENDA=:V order by ITEM"));
                itens.paramByName(QStringLiteral("V")).setAsInteger(vendaOrigem);
                itens.open();
                int proximo = m_pdv.itens.ProximoItem(vendaDestino);
                for (itens.first(); !itens.eof(); itens.next())
                    c.execSQL(QStringLiteral("update VENDAS_DETALHE set FKVENDA=:V, ITEM=:I where CODIGO=:C"),
                              {{s("V"), vendaDestino}, {s("I"), proximo++}, {s("C"), itens.field(0).asInteger()}});
                c.execSQL(QStringLiteral("update VENDAS_MASTER set SITUACAO='C' where CODIGO=:V"), {{s("V"), vendaOrigem}});
                // Both totals are worked out after the items have moved, since each sale's
                // contents have just changed.
                m_pdv.itens.TotalizaVenda(vendaDestino);
                m_pdv.itens.TotalizaVenda(vendaOrigem);
            }
        });
    }
    m_pdv.ReabreMesas();
    // The tables are reloaded first, then locate must find the destination's row before its sale
    // is opened. On another page, or with no sale moved, only the tables are refreshed.
    if (vendaDestino > 0 && m_pdv.paginaAtiva == Pagina::Restaurante && dados.qryMesas.locate(s("CODIGO"), destino)) {
        m_pdv.AbreVenda(vendaDestino, QStringLiteral("RESTAURANTE"));
        m_pdv.CalcTotalMesa(vendaDestino);
    }
    m_pdv.HabilitaMesa();
}

} // namespace sale
