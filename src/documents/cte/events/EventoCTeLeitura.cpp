// Rebuilding a CT-e event from an event XML, a processed event or an answer.
#include "documents/cte/events/EventoCTe.h"
#include "documents/cte/events/RetEventoCTe.h"

#include <QFile>

namespace cte {

using namespace Qt::StringLiterals;

bool TEventoCTe::LerXML(const QString &CaminhoArquivo)
{
    QFile arquivo(CaminhoArquivo);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        throw base::Error(u"Arquivo: %1 não encontrado."_s.arg(CaminhoArquivo));
    return LerXMLFromString(QString::fromUtf8(arquivo.readAll()));
}

bool TEventoCTe::LerXMLFromString(const QString &AXML)
{
    TRetEventoCTe leitor;
    leitor.XmlRetorno = AXML;
    const bool lido = leitor.LerXml();

    TInfEventoCollectionItem *item = Evento.New();
    item->XML = AXML;
    item->InfEvento = leitor.InfEvento;
    // The fields of events the authority registers belong to its answers, not to an event to send.
    TDetEvento &d = item->InfEvento.detEvento;
    d.MDFe = TMDFe{};
    d.Emit = TInfRemDest{};
    d.cUFTransito = 0;
    d.cUnidFiscal = 0;
    d.xUnidFiscal.clear();
    d.dhPass = QDateTime();
    d.CPFFunc.clear();
    d.xFunc.clear();
    d.tpTransm.clear();
    d.tpSentido.clear();
    d.placa.clear();
    d.chMDFe.clear();
    d.SegCodBarras.clear();
    if (leitor.retEvento.Count() > 0)
        item->RetInfEvento = leitor.retEvento[0].RetInfEvento;
    item->signature.Assign(leitor.signature);
    return lido;
}

} // namespace cte
