#pragma once

#include "taxmodules/engine/Rules.h"

// Arithmetic of the test catalogue federal_v1.json: wages are the sum of the
// W-2 box 1 amounts, tax a tenth of the wage field (whole dollars), refund the W-2
// withholding less the tax. Counts its runs when given a counter.
class FederalTestRules : public Engine::ModuleRules {
public:
    explicit FederalTestRules(int* runs = nullptr) : runCounter(runs) {}
    void Recalculate(Engine::Module& module) override;
    void NewCopy(Engine::Module& module, Engine::FormCopy& copy) override;

private:
    int* runCounter;
};
