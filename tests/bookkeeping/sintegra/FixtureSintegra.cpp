// The Sintegra and inventory tests' database and the independent reading of the file.
#include "FixtureSintegra.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace bookkeepingtest;

namespace sintegratest {

// Seeds one company and two people per suite, then gives each test empty document tables, a fixed
// clock and a temporary program folder. The seeded rows are committed, so TearDown's rollback
// leaves them; products and documents that a test commits go in the deletes before the next one.
// Changes to other tables stay, so a test that commits them must undo them. confereArquivo needs
// no database: it parses a written file, reports through gtest expectations and returns what it
// read.
void SintegraBase::SetUpTestSuite()
{
    DatabaseTest::SetUpTestSuite();
    db::Connection &c = connection();
    duasEmpresas(c);
    c.execSQL(QStringLiteral(
        "update empresa set cnpj = '12.345.678/0001-95', ie = '123.456.789', razao = 'EMPRESA DEMONSTRAÇÃO LTDA',"
        " cidade = 'CURITIBA', uf = 'PR', fone = '(41) 3333-4444', endereco = 'RUA XV DE NOVEMBRO', numero = '100',"
        " complemento = 'SALA 2', bairro = 'CENTRO', cep = '80020310', responsavel_empresa = 'MARIA', crt = 1"
        " where codigo = 1"));
    pessoa(c, 10, "98.765.432/0001-10", "987.654.321", 3550308, "RUA A");
    pessoa(c, 11, "123.456.789-09", "", 4106902, "RUA B");
    // The company is in PR, so person 10 is out of state and person 11 in state.
    c.execSQL(QStringLiteral("update pessoa set uf = 'SP' where codigo = 10"));
    c.execSQL(QStringLiteral("update pessoa set uf = 'PR' where codigo = 11"));
    c.commit();
}

void SintegraBase::SetUp()
{
    limpaDocumentos();
    sessao.idEmpresa = 1;
    programa = std::make_unique<base::ProgramFolderOverride>(pasta.path());
    relogio = std::make_unique<base::ClockOverride>(QDateTime(QDate(2025, 4, 10), QTime(9, 0)));
}

void SintegraBase::TearDown()
{
    connection().rollback();
}

void SintegraBase::limpaDocumentos()
{
    db::Connection &c = connection();
    // Item tables go before their masters and PRODUTO last, so no row goes while another listed
    // table may still refer to it.
    for (const char *tabela : {"COMPRA_ITENS", "COMPRA", "NFE_DETALHE", "NFE_MASTER", "NFCE_DETALHE", "NFCE_MASTER",
                               "ACERTA_ESTOQUE", "INVENTARIO", "PRODUTO"})
        c.execSQL(QStringLiteral("delete from %1").arg(QString::fromLatin1(tabela)));
    c.commit();
}

void SintegraBase::executa(const QString &sql, const QVariantMap &params)
{
    // Nothing is committed here; the caller commits.
    connection().execSQL(sql, params);
}

void SintegraBase::produtoFiscal(int codigo, double custo, const QString &csosn, const QString &cst, const QString &tipo)
{
    // produto takes cst before csosn, the reverse of this method's own order.
    produto(connection(), codigo, QStringLiteral("UN"), custo, 18, cst, csosn);
    executa(QStringLiteral("update produto set tipo = :tipo where codigo = :codigo"), {{"tipo", tipo}, {"codigo", codigo}});
}

ArquivoLido confereArquivo(const QString &caminho)
{
    ArquivoLido lido;
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "arquivo ausente: " << caminho.toStdString();
        return lido;
    }
    const QByteArray bytes = arquivo.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QList<QByteArray> partes = bytes.split('\n');
    if (!partes.isEmpty() && partes.last().isEmpty())
        partes.removeLast();
    for (int i = 0; i < partes.size(); ++i) {
        QByteArray linha = partes[i];
        EXPECT_TRUE(linha.endsWith('\r')) << "linha " << i + 1 << " sem CR LF";
        // Without its CR a 126-character line loses a real character here and fails the width
        // check too.
        linha.chop(1);
        // One byte per character in the code page: the width in bytes is the width the tax
        // authority's reader sees.
        EXPECT_EQ(linha.size(), 126) << "linha " << i + 1 << ": " << linha.toStdString();
        const QString texto = QString::fromLatin1(linha);
        lido.linhas << texto;
        // 61R is tested first, as its first two characters alone would count it as 61.
        const QString tipo = texto.startsWith(QStringLiteral("61R")) ? QStringLiteral("61R") : texto.left(2);
        ++lido.porTipo[tipo];
        if (tipo == u"90") {
            QMap<QString, int> grupos;
            // Groups start at offset 30, two characters of type and eight of count: "5000000003"
            // gives 50 = 3. At most nine fit, and a blank type ends them.
            for (int p = 30; p + 10 <= 125 && texto.mid(p, 2).trimmed().size() == 2; p += 10)
                grupos.insert(texto.mid(p, 2), texto.mid(p + 2, 8).toInt());
            lido.totais << grupos;
            lido.posicao126 << texto.right(1);
        }
    }
    // Register 90 against what the file holds.
    const int linhas90 = lido.porTipo.value(QStringLiteral("90"));
    EXPECT_GE(linhas90, 1);
    for (const QString &p : lido.posicao126)
        EXPECT_EQ(p, QString::number(linhas90));
    QMap<QString, int> somados;
    // insert replaces, so a type repeated on several lines keeps its last value and is not added
    // up.
    for (const auto &grupos : lido.totais)
        for (auto it = grupos.constBegin(); it != grupos.constEnd(); ++it)
            somados.insert(it.key(), it.value());
    EXPECT_EQ(somados.value(QStringLiteral("99")), lido.linhas.size());
    // value() gives 0 for an absent key, so a type with no lines may lack its group.
    for (const char *t : {"50", "53", "54", "74", "75"}) {
        const QString tipo = QString::fromLatin1(t);
        EXPECT_EQ(somados.value(tipo), lido.porTipo.value(tipo)) << t;
    }
    EXPECT_EQ(somados.value(QStringLiteral("61")),
              lido.porTipo.value(QStringLiteral("61")) + lido.porTipo.value(QStringLiteral("61R")));
    EXPECT_FALSE(somados.contains(QStringLiteral("61R")));
    EXPECT_EQ(lido.porTipo.value(QStringLiteral("10")), 1);
    EXPECT_EQ(lido.porTipo.value(QStringLiteral("11")), 1);
    return lido;
}

} // namespace sintegratest
