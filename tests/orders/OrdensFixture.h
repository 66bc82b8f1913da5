// A signed-in data module on company 1 with the clock fixed, the stock service, products
// (parts, a service, a product with variants, a garment), customers, an attendant and a
// technician, and reads of what the database holds; every test starts without orders.
#pragma once

#include "support/venda/VendaFixture.h"

#include "platform/base/Clock.h"

#include <QStringList>

namespace orderstest {

using base::Currency;
using Kind = testsupport::ScriptedDialogs::Kind;

inline const QDate kHoje(2026, 12, 18);

// The text of a PDF as pdftotext lays it out; empty when it could not be read.
QString textoDoPdf(const QString &pdf);

// Products: 1 "FILTRO DE OLEO" 10 in stock at 100,00 (barcode 7891000000011); 2 "CORREIA" 5 at
// 50,00; 3 "MAO DE OBRA" a service at 80,00; 4 "PNEU" 0 in stock at 30,00; 7 "CAMISA" with
// variants (71 "P AZUL" 10 at 12,00, 72 "M AZUL" 4 at 15,00), 20 in stock; 8 "CAMISA TIME" a
// garment, 30 in stock at 45,00. People: 5 "MARIA DA SILVA" customer, 6 "JOAO ATENDENTE"
// attendant, 7 "PEDRO TECNICO" technician.
class OrdensTest : public saletest::VendaTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A stored order of company 1 (more columns through `extras`) and its line.
    void os(int codigo, const QString &situacao, const QDate &emissao = kHoje, const QVariantMap &extras = {});
    void linhaOS(int codigo, int os, int produto, const QString &qtd, const QString &tipo = QStringLiteral("P"), int grade = 0);

    // What another program reading the file sees, through isql-fb.
    QString isqlValor(const QString &sql);
    Currency saldo(int produto);
    Currency estoqueGrade(int grade);
    int contaOS(const QString &where = QStringLiteral("1 = 1"));
    QString textoPdf(const QString &pdf);
    // How many pictures the PDF draws, as pdfimages lists them.
    int imagensPdf(const QString &pdf);

    std::unique_ptr<base::ClockOverride> relogio;
};

} // namespace orderstest
