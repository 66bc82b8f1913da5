// The closing screen issuing the consumer receipt: the company as the local tax authority knows
// it (its A1 certificate, the endpoint table, the parameters row), products taxed at 18% ICMS with
// an IBPT row for their NCM, the receipt printer writing to a file, and the SAT device simulator
// for the CF-e cases.
#pragma once

#include "FechaVendaFixture.h"

#include "support/sefazlocal/SefazLocal.h"

#include "checkout/FechaVenda.h"
#include "core/Dados.h"
#include "fiscal/DMSat.h"
#include "fiscal/DmNFe.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefaz.h"

#include <QFile>

#include <memory>
#include <tuple>

namespace checkouttest {

inline const QString kCnpjLoja = QStringLiteral("34128745000152");

class NFCeVendaTest : public FechaVendaTest {
protected:
    void SetUp() override
    {
        FechaVendaTest::SetUp();
        dados->nometerminal = core::TDados::Getcomputer();
        sefaz = std::make_unique<testsupport::SimuladorSefaz>();
        fiscaltest::preparaSefazLocal(*sefaz, pasta, kCnpjLoja, [this](const QString &sql, const QVariantMap &v) { executa(sql, v); });
        executa("update VENDAS_PARAMETROS set VERSAODF = 4, TIPO_APLICATIVO = 'N', CLIENTE_PADRAO = 1 where EMPRESA = 1");
        executa("update EMPRESA set CNPJ = '34.128.745/0001-52', IE = '803.879.214.167', RAZAO = 'ALIMENTOS LTDA', "
                "FANTASIA = 'ALIMENTOS SAUDAVEIS', ENDERECO = 'RUA FONSECA', NUMERO = '2', BAIRRO = 'DISTRITO III', "
                "ID_CIDADE = 3549102, CIDADE = 'SAO JOAO DA BOA VISTA', UF = 'SP', ID_UF = 35, CEP = '13877123', "
                "FONE = '(19)1234-5678', CRT = 3, INFORMAR_GTIN = 'S', EXIBE_ESTOQUE_FISCAL = 'N', RESPONSAVEL_TECNICO = 'N', "
                "OBSNFCE = 'OBRIGADO PELA PREFERENCIA' where CODIGO = 1");
        dados->qryEmpresa.close();
        dados->qryEmpresa.open();
        executa("insert into IBPT (CODIGO, EX, TIPO, DESCRICAO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL) "
                "values ('21069090', '', '0', 'PREPARACOES ALIMENTICIAS', '13.45', '15.45', '18.00', '2.00')");
        for (int p : {21, 22})
            tributa(p);
        terminalFlag("SERIE", "1");
        terminalFlag("NUMERACAO_INICIAL", 1);
        terminalFlag("USAR_NUMERO_INICIAL", "N");
        terminalFlag("TIPOIMPRESSORA", "0");
        terminalFlag("MODELO", "EPSON");
        terminalFlag("PORTA", rolo());
        terminalFlag("IMPRIME", "N");
        terminalFlag("USAGAVETA", "N");
        terminalFlag("FLAG", "X");
        // A terminal set up for the receipt: its keys on the finish page.
        terminalFlag("EXIBE_F3", "S");
        terminalFlag("EXIBE_F4", "S");
        nfe = std::make_unique<fiscal::TdmNFe>(*dados);
        nfe->DAZuNFe.SSL().ArquivoCA = sefaz->caFile();
        sat = std::make_unique<fiscal::TDMSat>(*dados);
    }
    void TearDown() override
    {
        fv.reset();
        sat.reset();
        nfe.reset();
        sefaz.reset();
        FechaVendaTest::TearDown();
    }

    // A resale product of NCM 21069090, origin 0, CST 00, 18% ICMS, 1.65% PIS, 7.6% COFINS.
    void tributa(int produto, const QString &atribuicoes = {})
    {
        executa(QStringLiteral("update PRODUTO set NCM = '21069090', CSTICMS = '000', CSTS = '01', CSOSN = '102', ALIQ_ICM = 18, "
                               "REDUCAO_BASE = 0, ALIQ_PIS = 1.65, ALIQ_COF = 7.6, CFOP = '5102', UNIDADE = 'UN', ORIGEM = '0', "
                               "CODBARRA = '7891000315507', CEST = '', TIPO = 'REVENDA', QTD_FISCAL = 10 where CODIGO = :P"),
                {{"P", produto}});
        if (!atribuicoes.isEmpty())
            executa(QStringLiteral("update PRODUTO set ") + atribuicoes + QStringLiteral(" where CODIGO = :P"), {{"P", produto}});
    }
    // An open sale of the final consumer with these items (product, quantity, price).
    int vendaConsumidor(int codigo, const QList<std::tuple<int, QString, QString>> &itens, const QVariantMap &colunas = {})
    {
        base::Currency total;
        for (const auto &[p, q, pr] : itens)
            total += (base::Currency::fromString(q) * base::Currency::fromString(pr)).round(2);
        QVariantMap c{{"ID_CLIENTE", 1}, {"NOME", "CONSUMIDOR FINAL"}, {"FK_VENDEDOR", 2}, {"SUBTOTAL", QVariant::fromValue(total)},
                      {"TOTAL", QVariant::fromValue(total)}, {"DATA_EMISSAO", QDate(2026, 12, 18)}};
        for (auto it = colunas.begin(); it != colunas.end(); ++it)
            c.insert(it.key(), it.value());
        vendaCom(codigo, c);
        int n = 0;
        for (const auto &[p, q, pr] : itens)
            item(codigo, ++n, p, q, pr);
        return codigo;
    }
    // The closing screen on `venda` with the fiscal modules of the test.
    checkout::TfrmFechaVenda &abre(int venda)
    {
        checkout::TfrmFechaVenda &t = fecha(venda);
        t.nfe = nfe.get();
        t.sat = sat.get();
        t.estoque = estoque.get();
        return t;
    }
    QString rolo() const { return pasta.file(QStringLiteral("rolo.prn")); }
    QByteArray impresso() const
    {
        QFile f(rolo());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString nfce(const char *coluna, int venda)
    {
        return valorDe(QStringLiteral("select first 1 %1 from NFCE_MASTER where FK_VENDA = :V order by CODIGO desc")
                           .arg(QLatin1String(coluna)),
                       {{"V", venda}})
            .trimmed();
    }
    // The stored XML of the sale's receipt in a file, against its schema (under Schemas/) and its
    // signature; empty texts when both hold.
    QString confereXml(int venda, const QString &nome, const QString &esquema)
    {
        const QString arquivo = pasta.file(nome);
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly))
            return QStringLiteral("sem arquivo");
        f.write(nfce("XML", venda).toUtf8());
        f.close();
        testsupport::guardaArquivoArtefato(QStringLiteral("checkout-nfce/") + nome, arquivo);
        return fiscaltest::erroDeSchemaNoPrograma(pasta, arquivo, esquema) +
               fiscaltest::erroDeAssinaturaNoPrograma(pasta, arquivo, QStringLiteral("infNFe"));
    }

    std::unique_ptr<testsupport::SimuladorSefaz> sefaz;
    std::unique_ptr<fiscal::TdmNFe> nfe;
    std::unique_ptr<fiscal::TDMSat> sat;
};

} // namespace checkouttest
