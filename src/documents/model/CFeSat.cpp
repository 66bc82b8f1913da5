// The CF-e documents through the SAT/MF-e driver.
#include "documents/model/CFeSat.h"

#include "platform/devices/Sat.h"

namespace docfiscal {

QString CFeSat::EnviarDadosVenda()
{
    const QString resposta = m_sat.EnviarDadosVenda(CFe.GerarXML(true));
    if (m_sat.Resposta().codigoDeRetorno == 6000)
        CFe.SetXMLString(m_sat.CFeRetornado());
    return resposta;
}

QString CFeSat::CancelarUltimaVenda()
{
    CFeCanc.PreencherDaVenda(CFe);
    const QByteArray dados = CFeCanc.GerarXML(true);
    const QString resposta = m_sat.CancelarUltimaVenda(CFeCanc.infCFe.chCanc, dados);
    if (m_sat.Resposta().codigoDeRetorno == 7000)
        CFeCanc.SetXMLString(m_sat.CFeCanceladoRetornado());
    return resposta;
}

QString CFeSat::ConfigurarInterfaceDeRede(const QByteArray &dadosConfiguracao)
{
    if (dadosConfiguracao.isEmpty())
        return m_sat.ConfigurarInterfaceDeRede(Rede.AsXMLString());
    Rede.SetXMLString(dadosConfiguracao);
    return m_sat.ConfigurarInterfaceDeRede(dadosConfiguracao);
}

} // namespace docfiscal
