// Counting of the lines a SPED block writes and the line callbacks around them.
#include "sped/common/SPED.h"

#include <algorithm>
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
    m_ultimo = 0;
    m_ordem.clear();
    m_avisos.clear();
}

namespace {

// The register code: the text between the first two delimiters of a line.
QStringView codigoDaLinha(QStringView linha, const QString &d)
{
    // The usual one-character delimiter at the start: the code runs to the next one.
    if (d.size() == 1 && !linha.isEmpty() && linha.front() == d.front()) {
        const QChar *inicio = linha.data() + 1;
        const QChar *fim = std::find(inicio, linha.data() + linha.size(), d.front());
        return QStringView(inicio, fim - inicio);
    }
    const qsizetype inicio = (!d.isEmpty() && linha.startsWith(d)) ? d.size() : 0;
    const qsizetype fim = d.isEmpty() ? -1 : linha.indexOf(d, inicio);
    return linha.mid(inicio, fim < 0 ? -1 : fim - inicio);
}

} // namespace

void TDAZuSPED::LinhaMontada(QStringView linha)
{
    if (m_avisos.isEmpty())
        return;
    const QString codigo = codigoDaLinha(linha.trimmed(), Delimitador()).toString();
    const QStringList avisos = std::exchange(m_avisos, {});
    for (const QString &aviso : avisos)
        NotificaErro(QStringLiteral("(%1) %2").arg(codigo, aviso));
}

int TDAZuSPED::Contagem(const QString &registro) const
{
    for (const Contador &c : m_porRegistro)
        if (c.codigo == registro)
            return c.linhas;
    return 0;
}

void TDAZuSPED::LinhaAdicionada(QStringView linha)
{
    ++m_linhas;
    const QStringView codigo = codigoDaLinha(linha, Delimitador());
    const size_t total = m_porRegistro.size();
    for (size_t i = 0; i < total; ++i) {
        const size_t j = (m_ultimo + i) % total;
        if (m_porRegistro[j].codigo == codigo) {
            ++m_porRegistro[j].linhas;
            m_ultimo = j;
            return;
        }
    }
    m_ultimo = total;
    m_porRegistro.push_back({codigo.toString(), 1});
    m_ordem.append(m_porRegistro.back().codigo);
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

void TDAZuSPED::AddRegistro(const TLinha &linha, const TWriteRegistroEvent &evento)
{
    if (evento)
        AddRegistro(linha.toString(), evento);
    else
        Add(linha);
}

} // namespace sped
