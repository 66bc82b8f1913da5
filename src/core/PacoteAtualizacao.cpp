// Reading, unpacking and installing the updater's zip package through libzip.
#include "core/PacoteAtualizacao.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <sys/stat.h>

#include <memory>

namespace {

struct FechaZip {
    void operator()(zip_t *z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, FechaZip>;

Zip abre(const QString &arquivo)
{
    int codigo = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!z) {
        zip_error_t erro;
        zip_error_init_with_code(&erro, codigo);
        const QString texto = QString::fromLocal8Bit(zip_error_strerror(&erro));
        zip_error_fini(&erro);
        throw base::Error(QStringLiteral("O pacote de atualização não é um arquivo zip válido (%1): %2").arg(texto, arquivo));
    }
    return Zip(z);
}

QString normaliza(const QString &nome)
{
    QString n = nome;
    n.replace(u'\\', u'/'); // names written by Windows tools may use backslashes
    return n;
}

// Copies one entry into `destino`; libzip checks the entry's CRC as it is read.
void copiaEntrada(zip_t *z, zip_uint64_t indice, const QString &destino)
{
    zip_file_t *entrada = zip_fopen_index(z, indice, 0);
    if (!entrada)
        throw base::Error(QStringLiteral("Não foi possível ler %1 do pacote de atualização.").arg(destino));
    QFile saida(destino);
    bool ok = saida.open(QIODevice::WriteOnly | QIODevice::Truncate);
    char bloco[65536];
    zip_int64_t lidos = 0;
    while (ok && (lidos = zip_fread(entrada, bloco, sizeof bloco)) > 0)
        ok = saida.write(bloco, lidos) == lidos;
    zip_fclose(entrada);
    if (!ok || lidos < 0 || !saida.flush())
        throw base::Error(QStringLiteral("Não foi possível extrair %1 do pacote de atualização.").arg(destino));
}

QFileDevice::Permissions permissoes(quint32 modo)
{
    // Unix rwx triplets to Qt's flags: owner (also as "user"), group, others.
    const int dono = int((modo >> 6) & 07), grupo = int((modo >> 3) & 07), outros = int(modo & 07);
    return QFileDevice::Permissions::fromInt((dono << 12) | (dono << 8) | (grupo << 4) | outros);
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
    Zip z = abre(arquivo);
    const zip_int64_t total = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t k = 0; k < total; ++k) {
        const char *bruto = zip_get_name(z.get(), zip_uint64_t(k), ZIP_FL_ENC_GUESS);
        const QString nome = bruto ? QString::fromUtf8(bruto) : QString();
        Entrada e;
        e.nome = normaliza(nome);
        e.pasta = e.nome.endsWith(u'/');
        zip_uint8_t sistema = 0;
        zip_uint32_t atributos = 0;
        if (zip_file_get_external_attributes(z.get(), zip_uint64_t(k), 0, &sistema, &atributos) == 0 &&
            sistema == ZIP_OPSYS_UNIX) {
            const quint32 modo = atributos >> 16;
            if (S_ISLNK(modo))
                throw base::Error(QStringLiteral("Pacote de atualização recusado: \"%1\" é um link simbólico.").arg(nome));
            e.modo = modo & 0777;
        }
        if (!nomeSeguro(nome))
            throw base::Error(QStringLiteral("Pacote de atualização recusado: \"%1\" ficaria fora da pasta do sistema.").arg(nome));
        e.nome = QDir::cleanPath(e.nome);
        if (!e.pasta)
            m_arquivos << e.nome;
        m_entradas.push_back(e);
    }
    if (m_arquivos.isEmpty())
        throw base::Error(QStringLiteral("O pacote de atualização está vazio: ") + arquivo);
}

void PacoteAtualizacao::extrai(const QString &pasta) const
{
    Zip z = abre(m_arquivo);
    for (size_t k = 0; k < m_entradas.size(); ++k) {
        const Entrada &e = m_entradas[k];
        const QString destino = base::pathJoin(pasta, e.nome);
        if (e.pasta) {
            QDir().mkpath(destino);
            continue;
        }
        QDir().mkpath(QFileInfo(destino).absolutePath());
        copiaEntrada(z.get(), zip_uint64_t(k), destino);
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
