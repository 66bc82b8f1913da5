// Counting of the lines a SPED block writes and the line callbacks around them.
#include "sped/common/SPED.h"

#include <utility>

namespace sped {

void TDAZuSPED::LimpaRegistros()
{
    DescartaRegistros();
    LimpaConteudo();
    ZeraContagem();
    AlocaRegistros();
}

void TDAZuSPED::ZeraContagem()
{
    m_linhas = 0;
    m_porRegistro.clear();
    m_ordem.clear();
    m_avisos.clear();
}

namespace {

// The register code: the text between the first two delimiters of a line.
QString codigoDaLinha(const QString &linha, const QString &d)
{
    const qsizetype inicio = (!d.isEmpty() && linha.startsWith(d)) ? d.size() : 0;
    const qsizetype fim = d.isEmpty() ? -1 : linha.indexOf(d, inicio);
    return linha.mid(inicio, fim < 0 ? -1 : fim - inicio);
}

} // namespace

void TDAZuSPED::LinhaMontada(const QString &linha)
{
    if (m_avisos.isEmpty())
        return;
    const QString codigo = codigoDaLinha(linha.trimmed(), Delimitador());
    const QStringList avisos = std::exchange(m_avisos, {});
    for (const QString &aviso : avisos)
        NotificaErro(QStringLiteral("(%1) %2").arg(codigo, aviso));
}

void TDAZuSPED::LinhaAdicionada(const QString &linha)
{
    ++m_linhas;
    const QString codigo = codigoDaLinha(linha, Delimitador());
    auto it = m_porRegistro.find(codigo);
    if (it == m_porRegistro.end()) {
        m_porRegistro.insert(codigo, 1);
        m_ordem.append(codigo);
    } else {
        ++*it;
    }
}

void TDAZuSPED::EscreveEvento(const TWriteRegistroEvent &evento)
{
    if (!evento)
        return;
    QString linha;
    evento(linha);
    if (!linha.isEmpty())
        Add(linha);
}

void TDAZuSPED::AddRegistro(QString linha, const TWriteRegistroEvent &evento)
{
    if (evento)
        evento(linha);
    Add(linha);
}

} // namespace sped
