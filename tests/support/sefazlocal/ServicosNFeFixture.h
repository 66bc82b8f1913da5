// The component against the local tax authority, reached through an endpoint table beside the
// program (every NF-e service of the simulator, state SP and the national environment), with a
// note of the published sample made ready to be signed anew and the checks of its traffic files.
#pragma once

#include "documents/nfe/DAZuNFe.h"
#include "support/sefazlocal/ProgramaTeste.h"
#include "platform/base/Clock.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefaz.h"
#include "support/TestCertificateAuthority.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace testenfe {

using namespace nfe;
using namespace Qt::StringLiterals;

inline const QString kAmostra = QStringLiteral(RIDA_AMOSTRAS_NFE "/35180834128745000152550010000474491454651420-nfe.xml");

inline QString nfeDaAmostra()
{
    QFile f(kAmostra);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString proc = QString::fromUtf8(f.readAll());
    const qsizetype ini = proc.indexOf(u"<NFe"_s);
    return proc.mid(ini, proc.indexOf(u"</NFe>"_s) + 6 - ini);
}

// The published sample read into the note and made ready for homologation under another number
// and model, its signature, protocol and key gone so that it is signed anew.
inline void amostraParaHomologacao(NotaFiscal &n, int numero, int modelo)
{
    EXPECT_TRUE(n.LerXML(nfeDaAmostra()));
    docfiscal::TNFe &m = n.NFe();
    m.ElementosLidos = {};
    m.signature.Clear();
    m.procNFe = {};
    m.Ide.tpAmb = dfe::taHomologacao;
    m.Ide.nNF = numero;
    m.Ide.modelo = modelo;
    if (modelo == 65)
        m.Ide.tpImp = dfe::tiNFCe;
    m.infNFe.ID.clear();
}

class NFeServicos : public ::testing::Test, protected testenfe::ProgramaComSchemas {
protected:
    base::ClockOverride relogio{QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12))};
    testsupport::SimuladorSefaz sefaz;
    TDAZuNFe c;
    QList<docfiscal::TStatusDAZuNFe> estados;

    void SetUp() override
    {
        QFile ini(pasta.file(u"DAZuNFeServicos.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        const QString texto = sefaz.tabelaDeServicos();
        ini.write(texto.toUtf8());
        ini.close();
        TConfiguracoesNFe &conf = c.Configuracoes();
        conf.Arquivos().SetPathSalvar(pasta.file(u"salvar"_s));
        conf.WebServices().SetUF(u"SP"_s);
        c.SSL().ArquivoCA = sefaz.caFile();
        c.OnStatusChange = [this] { estados << c.Status(); };
        usaCertificado(u"12345678000195"_s);
    }

    void usaCertificado(const QString &cnpj)
    {
        testsupport::A1Options o;
        o.cnpj = cnpj;
        c.Configuracoes().Certificados().SetDadosPFX(testsupport::TestCertificateAuthority::instance().issueA1(o, u"a1"_s));
        c.Configuracoes().Certificados().SetSenha(u"a1"_s);
    }

    // Sections of the endpoint table beside the program, added to it or in its place, read again.
    void enderecos(const QByteArray &secoes, bool acrescentar = true)
    {
        QFile ini(pasta.file(u"DAZuNFeServicos.ini"_s));
        ASSERT_TRUE(ini.open(acrescentar ? QIODevice::Append : QIODevice::WriteOnly));
        ini.write(secoes);
        ini.close();
        c.CarregarIniParams(false);
    }

    // A note of the published sample made ready for homologation, to be signed anew.
    NotaFiscal &novaNota(int numero = 47449, int modelo = 55)
    {
        NotaFiscal &n = c.NotasFiscais().Add();
        amostraParaHomologacao(n, numero, modelo);
        usaCertificado(n.NFe().Emit.CNPJCPF);
        return n;
    }

    QStringList salvos() const { return QDir(pasta.file(u"salvar"_s)).entryList(QDir::Files, QDir::Name); }

    QString salvo(const QString &nome) const { return pasta.file(u"salvar/"_s + nome); }

    // The file against its schema with the library's own tool; empty when valid.
    QString erroDeSchema(const QString &arquivo, const QString &schema)
    {
        QString saida;
        const int r = executa(u"xmllint"_s,
                              {u"--noout"_s, u"--schema"_s, pasta.file(u"Schemas/nfe-pl010/"_s + schema), arquivo},
                              saida);
        return r == 0 ? QString() : saida;
    }

    // The same with a schema of the layout package (events, the taxpayer query, distribution...).
    QString erroDeSchemaPL(const QString &arquivo, const QString &schema)
    {
        QString saida;
        const int r = executa(u"xmllint"_s,
                              {u"--noout"_s, u"--schema"_s, pasta.file(u"Schemas/nfe-pl010/"_s + schema), arquivo}, saida);
        return r == 0 ? QString() : saida;
    }

    // The signature over the element whose Id attribute is `idAttr`, by the tool of the signature
    // library, trusting the tests' CA; empty when it verifies.
    QString erroDeAssinatura(const QString &arquivo, const QString &elemento)
    {
        const QString ac = testsupport::TestCertificateAuthority::instance().writeCaPem(pasta.path());
        QString saida;
        const int r = executa(u"xmlsec1"_s,
                              {u"--verify"_s, u"--id-attr:Id"_s, elemento, u"--trusted-pem"_s, ac, arquivo}, saida);
        return r == 0 ? QString() : saida;
    }

    // Answers every call with `corpo` in a SOAP body instead of the network, keeping what was sent.
    void respondeCom(const QString &corpo, QString *envelope = nullptr, QString *url = nullptr)
    {
        c.OnTransmit = [=](const QString &dados, const QString &endereco, const QString &, const QString &,
                           QString &resposta, int &, int &) {
            if (envelope)
                *envelope = dados;
            if (url)
                *url = endereco;
            resposta = u"<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"_s + corpo +
                       u"</soap:Body></soap:Envelope>"_s;
        };
    }

    int pedidosA(const QString &servico)
    {
        int n = 0;
        for (const auto &r : sefaz.servidor().requests())
            n += r.path().endsWith(servico.toUtf8());
        return n;
    }

    // Every traffic file of the run under ARTIFACTS_DIR.
    void guardaTrafego(const QString &pastaArtefato)
    {
        for (const QString &nome : salvos())
            testsupport::guardaArquivoArtefato(u"nfe-servicos/"_s + pastaArtefato + u'/' + nome, salvo(nome));
    }
};

} // namespace testenfe
