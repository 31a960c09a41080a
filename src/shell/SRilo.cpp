/*
 * Creates and destroys the form here, where TVombrel, only forward-declared in the header, is
 * complete.
 */
#include "shell/SRilo.h"

#include "sound/SVombrel.h"

TFormRilo::TFormRilo() : VB1(std::make_unique<TVombrel>()) {}
TFormRilo::~TFormRilo() = default;
