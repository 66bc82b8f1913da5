// The quote and service-order list of the item import.
#include "fiscal/ListaImport.h"

#include "fiscal/ImportarNFe.h"

#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/dialogs/Dialogs.h"

namespace fiscal {

// Lists finished quotes or service orders between two dates and hands the ticked codes to the item
// import. Carrega fills qryLista, Marca flips codes in marcados, and the MARCA column is worked
// out from that set, so the ticks live in memory and not in the database. Importar passes the set
// on and raises fechar.
TfrmListaImport::TfrmListaImport(core::TDados &dados, TfrmImportarNFe &importar, int t)
    : tipo(t), qryLista(dados.Conexao), m_dados(dados), m_importar(importar)
{
    qryLista.setReadOnly(true);
    // The tick column: 'S' for a ticked row.
    qryLista.addCalculatedField(QStringLiteral("MARCA"), db::FieldType::String, 1);
    qryLista.onCalcFields = [this](db::Dataset &d) {
        d.fieldByName(QStringLiteral("MARCA")).setValue(marcados.count(d.fieldByName(QStringLiteral("CODIGO")).asInteger()) ? "S" : "N");
    };
    const QDate hoje = base::Clock::today();
    dtInicio = QDate(hoje.year(), hoje.month(), 1);
    dtFim = hoje;
}

void TfrmListaImport::Carrega()
{
    // Cleared before the query opens, so codes ticked under an earlier period cannot reach
    // Importar unseen.
    marcados.clear();
    qryLista.close();
    // Both branches return the same four column names through aliases; a tipo other than 6 reads
    // ORCAMENTO.
    qryLista.setSql(tipo == 6 ? QStringLiteral("select CODIGO, DATA_INICIO DATA, NOME CLIENTE, TOTAL_GERAL TOTAL from OS_MASTER "
                                               "where DATA_INICIO between :D1 and :D2 and SITUACAO = 'F' order by CODIGO")
                              : QStringLiteral("select CODIGO, DATA, CLIENTE, TOTAL from ORCAMENTO "
                                               "where DATA between :D1 and :D2 and SITUACAO = 'F' order by CODIGO"));
    qryLista.paramByName(QStringLiteral("D1")).setValue(dtInicio);
    qryLista.paramByName(QStringLiteral("D2")).setValue(dtFim);
    qryLista.open();
    if (qryLista.isEmpty())
        ui::dialogs().information(tipo == 6 ? QStringLiteral("Nenhuma O. S. encontrada!") : QStringLiteral("Nenhuma Orçamento encontrada!"));
}

void TfrmListaImport::Marca(int codigo)
{
    // erase returns how many codes it removed: with 12 ticked it gives 1 and the tick is gone,
    // otherwise it gives 0 and 12 is inserted.
    if (!marcados.erase(codigo))
        marcados.insert(codigo);
}

void TfrmListaImport::Importar()
{
    if (marcados.empty()) {
        ui::dialogs().information(tipo == 6 ? QStringLiteral("Nenhuma O.S. selecionada.") : QStringLiteral("Nenhum Orçamento selecionado."));
        return;
    }
    m_importar.ImportaLista(tipo, std::vector<int>(marcados.begin(), marcados.end()));
    fechar = true;
}

} // namespace fiscal
