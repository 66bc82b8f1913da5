// What the transport desk's benchmarks start from: a program folder of its own, a fresh database
// with the shop's schema, the data module connected for company 1 and user 1, and the NF-e module
// whose status window the CT-e and MDF-e modules share.
#pragma once

#include "EsquemaBench.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "fiscal/DmNFe.h"
#include "platform/base/Paths.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace benchsupport {

struct BancoTransporte {
    testsupport::TempDir pasta;
    std::unique_ptr<base::ProgramFolderOverride> programa;
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
    std::unique_ptr<fiscal::TdmNFe> nfe;

    BancoTransporte()
    {
        programa = std::make_unique<base::ProgramFolderOverride>(pasta.path());
        banco = std::make_unique<testsupport::TestDatabase>();
        aplicaEsquema(banco->connection());
        dados = std::make_unique<core::TDados>();
        dados->Conecta(banco->params());
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
    }

    // One statement committed at once, as a registry's screen would leave it.
    void executa(const QString &sql, const QVariantMap &params = {})
    {
        dados->Conexao.execSQL(sql, params);
        dados->Conexao.commit();
    }

    // The carrier company 1 of São Paulo, with the city it is in.
    void empresa()
    {
        executa(QStringLiteral("update or insert into EMPRESA (CODIGO, FANTASIA, RAZAO, CNPJ, IE, ENDERECO, NUMERO, BAIRRO, "
                               "ID_CIDADE, CIDADE, CEP, UF, ID_UF, FONE, CRT) values (1, 'BOA VIAGEM', 'TRANSPORTES BOA VIAGEM "
                               "LTDA', '11.222.333/0001-81', '123.456.789.110', 'RUA DAS FLORES', '100', 'CENTRO', 3550308, "
                               "'SAO PAULO', '01310100', 'SP', 35, '(11)3333-4444', '3') matching (CODIGO)"));
        executa(QStringLiteral("update or insert into CIDADE (CODIGO, DESCRICAO, UF, CODUF) values (3550308, 'SAO PAULO', 'SP', "
                               "35) matching (CODIGO)"));
    }

    // After the company's row is written: the data module on it and the NF-e module made.
    void abreEmpresa()
    {
        core::reabre(dados->qryEmpresa);
        dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
        nfe = std::make_unique<fiscal::TdmNFe>(*dados);
    }

    // The A1 of the company's CNPJ (digits) in the program folder; its path.
    QString certificado(const QString &cnpj, const QString &senha)
    {
        testsupport::A1Options o;
        o.cnpj = cnpj;
        QFile f(pasta.file(QStringLiteral("certificado.pfx")));
        const QByteArray pfx = testsupport::TestCertificateAuthority::instance().issueA1(o, senha);
        if (!f.open(QIODevice::WriteOnly) || f.write(pfx) != pfx.size())
            throw std::runtime_error("cannot write the certificate");
        return f.fileName();
    }
};

// Where the measured work's time goes: the milliseconds of each of its steps, summed over the
// rounds, each step timed from the end of the one before.
class Etapas {
public:
    void inicio() { m_relogio.start(); }
    void marca(const char *nome)
    {
        m_ms[nome] += double(m_relogio.nsecsElapsed()) / 1e6;
        m_relogio.restart();
    }
    void zera() { m_ms.clear(); }
    // One counter "<step>_ms" per step, its mean over `rodadas` rounds.
    template <class State>
    void registra(State &state, double rodadas) const
    {
        for (const auto &[nome, ms] : m_ms)
            state.counters[std::string("etapa_") + nome + "_ms"] = ms / std::max(rodadas, 1.0);
    }

private:
    QElapsedTimer m_relogio;
    std::map<std::string, double> m_ms;
};

} // namespace benchsupport
