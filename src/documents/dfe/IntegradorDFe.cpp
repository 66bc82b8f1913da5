// The answer lines of a fiscal integrator.
#include "documents/dfe/IntegradorDFe.h"

#include "documents/dfe/DAZuDFe.h"

#include <QRegularExpression>

namespace dfe {

using namespace Qt::StringLiterals;

void IntegradorDFe::SetParametro(const QString &nome, const QString &valor)
{
    for (auto &p : Parametros)
        if (p.first == nome) {
            // Replaced in place, so the parameter keeps the position of its first setting; names
            // match by exact case.
            p.second = valor;
            return;
        }
    Parametros.append({nome, valor});
}

QString RespostaDoIntegrador(const QStringList &linhas)
{
    const QString invalida = u"Resposta do Integrador inválida"_s;
    // Indexes count from 0: linhas[2] is the third line, whose text becomes the error unless
    // blank.
    if (linhas.size() < 6)
        throw EDAZuDFeException(linhas.size() > 2 && !linhas[2].trimmed().isEmpty() ? linhas[2] : invalida);
    if (linhas.size() < 7)
        throw EDAZuDFeException(invalida);
    const QString resposta = linhas[6].trimmed();
    static const QRegularExpression base64(u"^[A-Za-z0-9+/]+={0,2}$"_s);
    // Padded Base64 has a length divisible by 4; an empty line fails the pattern and is returned
    // as it is.
    if (resposta.size() % 4 == 0 && base64.match(resposta).hasMatch()) {
        const auto decodificada = QByteArray::fromBase64Encoding(resposta.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decodificada)
            return QString::fromUtf8(*decodificada);
    }
    return linhas[6];
}

} // namespace dfe
