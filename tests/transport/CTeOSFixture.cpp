// The CT-e OS tests' takers, carrier and stored rows.
#include "CTeOSFixture.h"

#include "core/Dados.h"
#include "transport/CadCTeOS.h"
#include "transport/TransmissaoCTeOS.h"

#include <gtest/gtest.h>

namespace transporttest {

void CTeOSTest::SetUp()
{
    CTeRodoTest::SetUp();
    // An ASSERT that fails in the base SetUp returns from that method alone. Without this check
    // the inserts below would run on a half-built fixture, possibly with `dm` still null.
    if (HasFatalFailure())
        return;
    executa(u"insert into TOMADOR (CODIGO, RAZAO, FANTASIA, FONE, ENDERECO, NUMERO, BAIRRO, CODMUN, MUNICIPIO, UF, CEP,"
            " FKEMPRESA, CNPJ, IE) values (1, 'ESCOLA PAULISTA LTDA', 'ESCOLA PAULISTA', '1133334444', 'RUA DA ESCOLA',"
            " '10', 'CENTRO', 3550308, 'SAO PAULO', 'SP', '01310100', 1, '11.444.777/0001-61', '111.222.333.444')"_s);
    // Taker 2 is an individual: a CPF in the CNPJ column, an empty IE and a CEP that ends in a
    // letter.
    executa(u"insert into TOMADOR (CODIGO, RAZAO, FANTASIA, ENDERECO, NUMERO, BAIRRO, CODMUN, MUNICIPIO, UF, CEP,"
            " FKEMPRESA, CNPJ, IE) values (2, 'JOSE VIAJANTE', 'JOSE', 'RUA B', '2', 'CENTRO', 3304557,"
            " 'RIO DE JANEIRO', 'RJ', '2004003X', 1, '529.982.247-25', '')"_s);
    // Carrier 1 was already inserted by the road fixture without a plate, so its vehicle is added
    // by an update, after the base SetUp.
    executa(u"update TRANSPORTADORA set PLACA = 'ONI1B23', RENAVAM = '12345678901', UFPLACA = 'SP' where CODIGO = 1"_s);
}

int CTeOSTest::cteOS(const QVariantMap &colunas)
{
    QVariantMap c = transport::NovoCTeOS(*dados);
    // Whatever number NovoCTeOS put in the map is dropped, so SalvaCTeOS receives none unless
    // `colunas` brings one.
    c.remove(u"NUMERO"_s);
    const QVariantMap base{{u"FKTOMADOR"_s, 1},
                           {u"FKTRANSPORTADOR"_s, 1},
                           {u"CFOP"_s, 5353},
                           {u"CODMUNINI"_s, 3550308},
                           {u"MUNICIPIOINI"_s, u"SAO PAULO"_s},
                           {u"UFINI"_s, u"SP"_s},
                           {u"CODMUNFIM"_s, 3304557},
                           {u"MINICIPIOFIM"_s, u"RIO DE JANEIRO"_s},
                           {u"UFFIM"_s, u"RJ"_s},
                           {u"DESCRICAOSERVICO"_s, u"FRETAMENTO EXCURSAO"_s},
                           {u"QTD"_s, u"42.000"_s},
                           {u"TOTAL"_s, u"3500.00"_s},
                           {u"RECEBIDO"_s, u"3500.00"_s},
                           {u"VTOTTIRB"_s, u"1234.50"_s},
                           {u"VPIS"_s, u"22.75"_s},
                           {u"VCOFINS"_s, u"105.00"_s},
                           {u"XSEG"_s, u"SEGURADORA BRASIL"_s},
                           {u"NAPOLICE"_s, u"APOL-77"_s},
                           {u"TAF"_s, kTAF}};
    for (auto it = base.cbegin(); it != base.cend(); ++it)
        c[it.key()] = it.value();
    // The caller's columns go in last and win: passing TOTAL as 10.00 replaces the 3500.00 above,
    // while RECEBIDO keeps its own 3500.00.
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
        c[it.key()] = it.value();
    return transport::SalvaCTeOS(*dados, c);
}

QString CTeOSTest::transmitido(int codigo)
{
    // The key is read back from the stored row, not taken from the call, so a row left without a
    // key gives an empty text.
    transport::TransmiteCTeOS(*dm, *dados, codigo);
    return coluna(codigo, u"CHAVE"_s).toString();
}

} // namespace transporttest
