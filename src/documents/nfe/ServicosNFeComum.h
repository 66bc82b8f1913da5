// Small helpers the NF-e services share: version and date texts of the logs, the environment
// code, the XML declaration cut off, the loaded note of a key and the authority of a state.
#pragma once

#include "documents/model/ConversaoNFe.h"
#include "documents/dfe/DAZuXmlWriter.h"
#include "documents/nfe/ConfiguracoesNFe.h"
#include "documents/nfe/NotasFiscais.h"

#include <QDateTime>
#include <QString>

namespace nfe::servicos {

QString versaoTexto(double versao);
QString dataHoraLog(const QDateTime &d);
QString ambienteCodigo(dfe::TpcnTipoAmbiente tpAmb);
dfe::TpcnTipoAmbiente ambienteDe(dfe::TDAZuTipoAmbiente a);
// The text without its XML declaration (and byte-order mark), trimmed.
QString semDeclaracao(const QString &xml);
// The loaded note whose access key is the digits of `chave`; null when none.
NotaFiscal *notaDaChave(TNotasFiscais &notas, const QString &chave);
// The state part of the endpoint section: the contingency authority in SVC, else the state.
QString autorizador(TConfiguracoesNFe &conf, int cUF);
// The inner text of the first element `nome` of the text (its children, without its tags); empty
// when it is not there.
QString conteudoDoElemento(const QString &xml, const QString &nome);

} // namespace nfe::servicos
