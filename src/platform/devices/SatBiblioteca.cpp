// Calls into the SAT device library: every function takes ints and C strings and answers a C
// string that the library owns, copied at once.
#include "platform/devices/SatBiblioteca.h"

#include "platform/base/Error.h"

#include <QFileInfo>

namespace devices {

namespace {

using Texto = const char *;

// The argument kinds of a call, one letter each ('i' int, 's' text), as the functions of the
// SAT device library's published functions combine them.
QByteArray assinatura(const SatChamada &chamada)
{
    QByteArray s;
    for (const SatParametro &p : chamada.parametros)
        s += p.valor.typeId() == QMetaType::Int ? 'i' : 's';
    return s;
}

} // namespace

SatBiblioteca::SatBiblioteca(const QString &arquivo)
    : m_biblioteca(arquivo)
{
    if (arquivo.trimmed().isEmpty())
        throw base::Error(QStringLiteral("Biblioteca do SAT não informada (NomeDLL)."));
    if (!QFileInfo::exists(arquivo))
        throw base::Error(QStringLiteral("Biblioteca do SAT não encontrada: %1").arg(arquivo));
    if (!m_biblioteca.load())
        throw base::Error(QStringLiteral("Não foi possível carregar a biblioteca do SAT %1: %2")
                              .arg(arquivo, m_biblioteca.errorString()));
}

QByteArray SatBiblioteca::chamar(const SatChamada &chamada)
{
    QFunctionPointer f = m_biblioteca.resolve(chamada.metodo.toLatin1().constData());
    if (!f)
        throw base::Error(QStringLiteral("A função %1 não existe na biblioteca do SAT %2")
                              .arg(chamada.metodo, m_biblioteca.fileName()));
    const auto &p = chamada.parametros;
    QList<QByteArray> textos;
    for (const SatParametro &par : p)
        textos.append(par.valor.typeId() == QMetaType::Int ? QByteArray() : par.valor.toByteArray());
    auto i = [&](int k) { return p.at(k).valor.toInt(); };
    auto s = [&](int k) { return textos.at(k).constData(); };
    const QByteArray tipo = assinatura(chamada);
    Texto r = nullptr;
    if (tipo == "i")
        r = reinterpret_cast<Texto (*)(int)>(f)(i(0));
    else if (tipo == "is")
        r = reinterpret_cast<Texto (*)(int, Texto)>(f)(i(0), s(1));
    else if (tipo == "iss")
        r = reinterpret_cast<Texto (*)(int, Texto, Texto)>(f)(i(0), s(1), s(2));
    else if (tipo == "isss")
        r = reinterpret_cast<Texto (*)(int, Texto, Texto, Texto)>(f)(i(0), s(1), s(2), s(3));
    else if (tipo == "isi")
        r = reinterpret_cast<Texto (*)(int, Texto, int)>(f)(i(0), s(1), i(2));
    else if (tipo == "iissi")
        r = reinterpret_cast<Texto (*)(int, int, Texto, Texto, int)>(f)(i(0), i(1), s(2), s(3), i(4));
    else if (tipo == "isiss")
        r = reinterpret_cast<Texto (*)(int, Texto, int, Texto, Texto)>(f)(i(0), s(1), i(2), s(3), s(4));
    else
        throw base::Error(QStringLiteral("Chamada do SAT sem forma conhecida: %1").arg(chamada.metodo));
    if (!r)
        throw base::Error(QStringLiteral("O SAT não respondeu a %1").arg(chamada.metodo));
    return QByteArray(r);
}

} // namespace devices
