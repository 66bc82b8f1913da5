// Reading the SAT device's pipe-separated answers.
#include "platform/devices/SatResposta.h"

#include "platform/base/Error.h"

namespace devices {

QString SatResposta::campo(int indice) const
{
    return indice >= 0 && indice < campos.size() ? campos.at(indice) : QString();
}

QString SatResposta::descricaoErro() const
{
    return QStringLiteral("%1 - %2").arg(codigoDeErro).arg(mensagemRetorno);
}

SatResposta interpretaRespostaSat(const QString &texto)
{
    SatResposta r;
    r.textoCompleto = texto;
    r.campos = texto.split(u'|');
    bool sessaoOk = false;
    bool retornoOk = false;
    r.numeroSessao = r.campo(0).trimmed().toInt(&sessaoOk);
    r.codigoDeRetorno = r.campo(1).trimmed().toInt(&retornoOk);
    if (!sessaoOk || !retornoOk)
        throw base::Error(QStringLiteral("Resposta inválida do SAT: \"%1\"").arg(texto.left(200)));
    // Answers of the query functions carry the message right after the return code; the
    // others have the rejection code (CCCC) there and the message after it.
    const QString terceiro = r.campo(2).trimmed();
    bool temRejeicao = false;
    const int rejeicao = terceiro.toInt(&temRejeicao);
    if (temRejeicao && r.campos.size() > 3) {
        r.mensagemRetorno = r.campo(3);
        r.codigoSEFAZ = r.campo(4).trimmed().toInt();
        r.mensagemSEFAZ = r.campo(5);
        r.codigoDeErro = rejeicao;
    } else {
        r.mensagemRetorno = r.campo(2);
        r.codigoSEFAZ = r.campo(3).trimmed().toInt();
        r.mensagemSEFAZ = r.campo(4);
    }
    // Every success code of the device ends in 000 (06000 issued, 08000 in operation ...).
    if (r.codigoDeErro == 0 && r.codigoDeRetorno % 1000 != 0)
        r.codigoDeErro = r.codigoDeRetorno;
    return r;
}

} // namespace devices
