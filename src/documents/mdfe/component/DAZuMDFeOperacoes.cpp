// The MDF-e component's operations over its services: the send of the loaded manifest and the
// protocol query.
#include "documents/mdfe/component/DAZuMDFe.h"

#include "documents/mdfe/services/WebServicesMDFe.h"

namespace mdfe {

using namespace Qt::StringLiterals;

bool TDAZuMDFe::Enviar(const QString &ALote, bool Imprimir, bool ASincrono)
{
    // A new send starts from clean service results; the manifests keep what they were given.
    WebServices().Enviar.Clear();
    WebServices().Retorno.Clear();
    if (Manifestos().Count() <= 0)
        GerarException(u"ERRO: Nenhum MDF-e adicionado ao Lote"_s);
    if (Manifestos().Count() > 1)
        GerarException(u"ERRO: Conjunto de MDF-e transmitidos (máximo de 1 MDF-e) excedido. Quantidade atual: "_s +
                       QString::number(Manifestos().Count()));
    Manifestos().Assinar();
    Manifestos().Validar();
    const bool resultado = WebServices().Envia(ALote, ASincrono);
    if (DAMDFE() && Imprimir)
        for (int i = 0; i < Manifestos().Count(); ++i)
            if (Manifestos()[i].Confirmado())
                Manifestos()[i].Imprimir();
    return resultado;
}

bool TDAZuMDFe::Consultar(const QString &AChave, bool AExtrairEventos)
{
    Q_UNUSED(AExtrairEventos); // the answer's events are always read into the query's results
    TMDFeConsulta &consulta = WebServices().Consulta;
    if (Manifestos().Count() == 0 && AChave.trimmed().isEmpty()) {
        GerarException(u"ERRO: Nenhum MDF-e ou Chave Informada!"_s);
        return false;
    }
    if (!AChave.trimmed().isEmpty()) {
        Manifestos().Clear();
        consulta.SetMDFeChave(AChave);
        return consulta.Executar();
    }
    bool todas = true;
    for (int i = 0; i < Manifestos().Count(); ++i) {
        consulta.SetMDFeChave(Manifestos()[i].NumID());
        todas = consulta.Executar() && todas;
    }
    return todas;
}

} // namespace mdfe
