// The CF-e documents through the SAT/MF-e driver.
#include "documents/model/CFeSat.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "platform/base/Error.h"
#include "platform/devices/Sat.h"

using namespace dfe;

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
    // Without the issued CF-e's key there is nothing the device could cancel: said here, before
    // a request goes out with an empty key.
    if (ChaveAcessoSemFormatacao(CFe.infCFe.ID).size() != 44)
        throw base::Error(QStringLiteral("O CF-e a cancelar não tem a chave de acesso de 44 dígitos."));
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
