// Checking, unpacking and installing the updater's zip package.
#include "core/PacoteAtualizacao.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/base/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace core {

namespace {

QString normaliza(const QString &nome)
{
    QString n = nome;
    n.replace(u'\\', u'/'); // names written by Windows tools may use backslashes
    return n;
}

QFileDevice::Permissions permissoes(quint32 modo)
{
    // Unix rwx triplets to Qt's flags: owner (also as "user"), group, others.
    const int dono = int((modo >> 6) & 07), grupo = int((modo >> 3) & 07), outros = int(modo & 07);
    return QFileDevice::Permissions::fromInt((dono << 12) | (dono << 8) | (grupo << 4) | outros);
}

base::ZipArchive abre(const QString &arquivo)
{
    try {
        return base::ZipArchive(arquivo);
    } catch (const base::Error &e) {
        throw base::Error(QStringLiteral("O pacote de atualização não pôde ser lido: ") + e.message());
    }
}

} // namespace

bool PacoteAtualizacao::nomeSeguro(const QString &nome)
{
    const QString n = normaliza(nome);
    if (n.isEmpty() || n.startsWith(u'/') || n.contains(u':') || n.contains(QChar(0)))
        return false;
    for (const QString &parte : n.split(u'/', Qt::SkipEmptyParts)) {
        if (parte == QStringLiteral(".."))
            return false;
    }
    return !QDir::cleanPath(n).isEmpty() && QDir::cleanPath(n) != QStringLiteral(".");
}

PacoteAtualizacao::PacoteAtualizacao(const QString &arquivo) : m_arquivo(arquivo)
{
    if (!QFileInfo::exists(arquivo))
        throw base::Error(QStringLiteral("Não encontrei: ") + arquivo);
    const base::ZipArchive zip = abre(arquivo);
    for (const base::ZipArchive::Entry &entrada : zip.entries()) {
        if (entrada.isSymlink)
            throw base::Error(QStringLiteral("Pacote de atualização recusado: \"%1\" é um link simbólico.").arg(entrada.name));
        if (!nomeSeguro(entrada.name))
            throw base::Error(
                QStringLiteral("Pacote de atualização recusado: \"%1\" ficaria fora da pasta do sistema.").arg(entrada.name));
        Entrada e;
        e.pasta = entrada.isDir;
        e.modo = entrada.unixMode;
        e.nome = QDir::cleanPath(entrada.name);
        if (!e.pasta)
            m_arquivos << e.nome;
        m_entradas.push_back(e);
    }
    if (m_arquivos.isEmpty())
        throw base::Error(QStringLiteral("O pacote de atualização está vazio: ") + arquivo);
}

void PacoteAtualizacao::extrai(const QString &pasta) const
{
    const base::ZipArchive zip = abre(m_arquivo);
    for (size_t k = 0; k < m_entradas.size(); ++k) {
        const Entrada &e = m_entradas[k];
        const QString destino = base::pathJoin(pasta, e.nome);
        if (e.pasta) {
            QDir().mkpath(destino);
            continue;
        }
        QDir().mkpath(QFileInfo(destino).absolutePath());
        zip.extract(k, destino);
        if (e.modo != 0)
            QFile::setPermissions(destino, permissoes(e.modo | 0600));
    }
}

void PacoteAtualizacao::instala(const QString &preparada, const QString &programa, const QStringList &executaveis,
                                const QString &reserva) const
{
    // Every move made so far, to be undone in reverse order when one fails.
    std::vector<std::pair<QString, QString>> feitos;
    auto move = [&](const QString &de, const QString &para) {
        QDir().mkpath(QFileInfo(para).absolutePath());
        if (!QFile::rename(de, para))
            throw base::Error(QStringLiteral("Não foi possível substituir %1.").arg(para));
        feitos.emplace_back(de, para);
    };
    try {
        for (const QString &exe : executaveis) {
            const QString atual = base::pathJoin(programa, exe);
            if (!m_arquivos.contains(exe) || !QFileInfo::exists(atual))
                continue; // an executable the package does not bring stays where it is
            QFile::remove(atual + QStringLiteral("(a)"));
            move(atual, atual + QStringLiteral("(a)"));
        }
        for (const QString &arquivo : m_arquivos) {
            const QString alvo = base::pathJoin(programa, arquivo);
            if (QFileInfo::exists(alvo))
                move(alvo, base::pathJoin(reserva, arquivo));
            move(base::pathJoin(preparada, arquivo), alvo);
            if (executaveis.contains(arquivo))
                QFile::setPermissions(alvo, QFile::permissions(alvo) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        }
    } catch (const base::Error &) {
        for (auto it = feitos.rbegin(); it != feitos.rend(); ++it)
            QFile::rename(it->second, it->first);
        throw;
    }
}

} // namespace core
