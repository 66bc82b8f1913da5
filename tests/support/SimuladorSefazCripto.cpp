// PROVISIONAL until the security layer lands: accepts everything and signs nothing.
#include "support/SimuladorSefazXml.h"
namespace testsupport::sefaz {
QString erroDeSchema(const QByteArray &, const QString &) { return {}; }
QString erroDeAssinatura(const QByteArray &) { return {}; }
QByteArray assinaDocumento(const QByteArray &d, const QByteArray &, const QString &) { return d; }
}
