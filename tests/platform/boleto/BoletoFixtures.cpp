// The test accounts of each bank and the field checker.
#include "BoletoFixtures.h"

#include <gtest/gtest.h>

namespace boletotest {

using boleto::TipoCobranca;

// Fills the beneficiary shared by all types, then the account of the given bank.
// CodigoBarrasTest.cpp has these numbers inside its expected barcodes, so changing one here means
// working those out again. The list of titles is left for the caller to fill.
boleto::Cobranca cobrancaPara(TipoCobranca tipo)
{
    boleto::Cobranca c;
    c.banco().TipoCobranca = tipo;
    boleto::Cedente &ced = c.cedente();
    ced.Nome = QStringLiteral("Loja Modelo Comércio Ltda");
    ced.CNPJCPF = QStringLiteral("11.222.333/0001-81");
    ced.TipoInscricao = boleto::TipoPessoa::pJuridica;
    switch (tipo) {
    case TipoCobranca::cobBancoDoBrasil:
        ced.Agencia = "1234", ced.AgenciaDigito = "3", ced.Conta = "123456", ced.ContaDigito = "0";
        // A seven-digit agreement makes the nosso número the agreement plus ten digits: number
        // 1758 becomes 12345670000001758. The tests of the six-digit form overwrite Convenio after
        // this call.
        ced.Convenio = "1234567", ced.Modalidade = "019";
        break;
    case TipoCobranca::cobBanrisul:
        ced.Agencia = "1102", ced.Conta = "123456789", ced.ContaDigito = "1", ced.CodigoCedente = "9000150";
        break;
    case TipoCobranca::cobSantander:
        ced.Agencia = "3456", ced.AgenciaDigito = "1", ced.Conta = "013000123", ced.ContaDigito = "4";
        ced.CodigoCedente = "1234567", ced.Convenio = "345600001234567";
        break;
    case TipoCobranca::cobCaixaEconomica:
        ced.Agencia = "1234", ced.AgenciaDigito = "0", ced.CodigoCedente = "005507";
        break;
    case TipoCobranca::cobBradesco:
        ced.Agencia = "1172", ced.AgenciaDigito = "0", ced.Conta = "0403005", ced.ContaDigito = "2";
        ced.CodigoCedente = "4815162";
        break;
    case TipoCobranca::cobItau:
        ced.Agencia = "0057", ced.Conta = "12345", ced.ContaDigito = "7";
        break;
    case TipoCobranca::cobSicred:
        // For this bank AgenciaDigito holds the two-digit station, 68, which enters the nosso
        // número digit and the barcode.
        ced.Agencia = "0100", ced.AgenciaDigito = "68", ced.Conta = "12345", ced.CodigoCedente = "12345";
        break;
    case TipoCobranca::cobBancoob:
    case TipoCobranca::cobBancoSicoob:
        ced.Agencia = "4327", ced.AgenciaDigito = "1", ced.Conta = "98765", ced.ContaDigito = "4";
        ced.CodigoCedente = "1234567", ced.Modalidade = "01";
        break;
    // Other types keep their bank account fields unset; the tests use them to check that such
    // types are refused by name.
    default: break;
    }
    return c;
}

// The payer, texts and document dates are fixed, so results don't depend on the day of the run.
// valor is written with a decimal comma, as in "1234,56".
boleto::Titulo titulo(const QString &nossoNumero, const QDate &vencimento, const QString &valor, const QString &carteira)
{
    boleto::Titulo t;
    t.NossoNumero = nossoNumero;
    // Keeps at most the last ten characters: "566612457800" gives "6612457800", and "58" stays
    // whole.
    t.NumeroDocumento = nossoNumero.right(10);
    t.Vencimento = vencimento;
    t.DataDocumento = QDate(2025, 1, 2);
    t.DataProcessamento = QDate(2025, 1, 2);
    t.ValorDocumento = base::Currency::fromString(valor);
    t.Carteira = carteira;
    t.LocalPagamento = QStringLiteral("PAGAR EM QUALQUER BANCO OU NAS CASAS LOTERICAS");
    t.Mensagem << QStringLiteral("Não receber após 30 dias do vencimento");
    t.Sacado.NomeSacado = QStringLiteral("José da Conceição Araújo");
    t.Sacado.CNPJCPF = QStringLiteral("12345678909");
    t.Sacado.Pessoa = boleto::TipoPessoa::pFisica;
    t.Sacado.Logradouro = QStringLiteral("Rua das Acácias");
    t.Sacado.Numero = QStringLiteral("120");
    t.Sacado.Bairro = QStringLiteral("Centro");
    t.Sacado.Cidade = QStringLiteral("Porto Alegre");
    t.Sacado.UF = QStringLiteral("RS");
    t.Sacado.CEP = QStringLiteral("90010-150");
    return t;
}

void confere(const QString &linha, const std::vector<Campo> &campos)
{
    for (const Campo &c : campos) {
        // mid counts from 0 and the layout from 1, hence the subtraction. A line that is too short
        // yields a shorter or empty text, which shows up as a mismatch. EXPECT lets the loop go on
        // and report the remaining fields too.
        EXPECT_EQ(linha.mid(c.inicio - 1, c.tamanho).toStdString(), c.esperado.toStdString())
            << c.nome << " (posição " << c.inicio << ", " << c.tamanho << ")";
    }
}

} // namespace boletotest
