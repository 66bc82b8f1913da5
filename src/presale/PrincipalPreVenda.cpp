// The pre-sale main window's logic.
#include "presale/PrincipalPreVenda.h"

#include "presale/ConfigPreVenda.h"

#include "core/Dados.h"
#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/dialogs/Dialogs.h"

namespace presale {

// Sets up the main window: the session's company first, then the footer, clock and print settings
// in Padroes. empresaAtual opens the shared company query on demand and reads its current row, so
// it relies on nobody moving that cursor.
int empresaAtual(core::TDados &dados)
{
    db::Query &empresa = dados.qryEmpresa;
    if (!empresa.active())
        empresa.open();
    if (empresa.isEmpty())
        return 0;
    return empresa.fieldByName(QStringLiteral("CODIGO")).asInteger();
}

TFrmPrincipalPreVenda::TFrmPrincipalPreVenda(core::TDados &dados) : m_dados(dados)
{
    // Without a login nothing else names the session's company, and the client picker lists
    // the clients of that company.
    m_dados.idEmpresa = empresaAtual(m_dados);
    db::Query &config = m_dados.qryConfig;
    config.close();
    config.paramByName(QStringLiteral("ID")).setAsInteger(m_dados.idEmpresa);
    config.open();
}

void TFrmPrincipalPreVenda::Padroes()
{
    // Fills the clock at once instead of at the first tick.
    tmrDataHoraTimer();
    lblIP = QStringLiteral("IP Local: ") + core::TDados::GetLocalIP();
    lblServidor = QStringLiteral("Servidor: ") + m_dados.Conexao.params().server;
    // The class has no LerIni, so this is the free function that loads the program-wide print
    // settings.
    LerIni();
}

void TFrmPrincipalPreVenda::tmrDataHoraTimer()
{
    // In this format "nn" is the minutes, as "mm" is the month.
    lblRelogio = base::formatDateTime(QStringLiteral("dd/mm/yyyy - hh:nn"), base::Clock::now());
}

bool TFrmPrincipalPreVenda::FormCloseQuery()
{
    return ui::dialogs().question(QStringLiteral("Deseja Fechar a Pré Venda?"), QStringLiteral("Atenção"));
}

} // namespace presale
