// Slips and booklets of receivable instalments.
#include "finance/BoletoParcelas.h"

#include "finance/DtmCBR.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/db/Query.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

namespace finance {

using core::campo;

// The left joins keep an instalment whose customer or seller is not found; its joined columns then
// come back null. The text ends without WHERE, and a condition should qualify its columns with R,
// P or V.
QString SelectParcelasComPagador()
{
    return QStringLiteral("select R.*, P.RAZAO, P.CNPJ, P.ENDERECO, P.NUMERO, P.BAIRRO, P.UF, P.MUNICIPIO, P.CEP, P.COMPLEMENTO, "
                          "P.EMAIL1, V.NOME as VENDEDOR from CRECEBER R left join PESSOA P on P.CODIGO = R.FKCLIENTE "
                          "left join VENDEDORES V on V.CODIGO = R.ID_VENDEDOR");
}

// Nothing here empties the component's list, so a second call adds to the slips already there. The
// cursor of parcelas ends past the last row, and a caller that goes on reading must reposition it.
void AdicionaBoletos(TdtmCBR &m, db::Query &parcelas)
{
    const auto cfg = [&](const char *nome) { return campo(m.qryCBR_CONFIG, nome).asString().trimmed(); };
    const bool bancoDoBrasil = m.DAZuBoleto1.numeroBanco() == 1;
    for (parcelas.first(); !parcelas.eof(); parcelas.next()) {
        boleto::Titulo &t = m.DAZuBoleto1.CriarTituloNaLista();
        const QString numero = campo(parcelas, "NBOLETO").asString();
        t.NumeroDocumento = numero;
        t.DataProcessamento = base::Clock::today();
        t.DataDocumento = campo(parcelas, "DATA").asDate();
        t.Vencimento = campo(parcelas, "DTVENCIMENTO").asDate();
        t.ValorDocumento = campo(parcelas, "VALOR").asCurrency();
        t.EspecieDoc = cfg("ESPECIEDOC");
        t.EspecieMod = cfg("COBMOEDA");
        t.Carteira = cfg("CARTEIRA");
        t.Aceite = boleto::Aceite::atNao;
        // Plain joining, with no padding or separator: wallet "17" and slip number "123" give
        // "17123". Other banks get the number alone.
        t.NossoNumero = bancoDoBrasil ? t.Carteira + numero : numero;
        boleto::Pagador &p = t.Sacado;
        p.NomeSacado = campo(parcelas, "RAZAO").asString();
        p.CNPJCPF = campo(parcelas, "CNPJ").asString();
        p.Logradouro = campo(parcelas, "ENDERECO").asString();
        p.Numero = campo(parcelas, "NUMERO").asString();
        p.Bairro = campo(parcelas, "BAIRRO").asString();
        p.Cidade = campo(parcelas, "MUNICIPIO").asString();
        p.UF = campo(parcelas, "UF").asString();
        p.CEP = campo(parcelas, "CEP").asString();
        p.Complemento = campo(parcelas, "COMPLEMENTO").asString();
        // A null date: the slip carries no protest date.
        t.DataProtesto = QDate();
        t.LocalPagamento = cfg("LOCALPAGTO");
        t.Mensagem = QStringList{cfg("INSTRUCAO1")};
    }
}

// The model is loaded before the datasets are attached, and the preview comes last because it
// needs both. The report is destroyed on return.
void MostraCarne(core::TDados &dados, db::Query &parcelas, const QString &modelo)
{
    std::unique_ptr<report::Report> relatorio = report::createReport();
    relatorio->loadFromFile(modelo);
    relatorio->setDataset(QStringLiteral("frxDBCarne"), report::fromDataset(parcelas));
    relatorio->setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(dados.qryEmpresa));
    relatorio->showPreview();
}

} // namespace finance
