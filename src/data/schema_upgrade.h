#pragma once

namespace arv {

class Db;

// Brings an account set made by an earlier build up to the current schema when
// it is opened: the internal state table is added and text columns narrower
// than the schema says are widened (e.g. 身份证 from 15 to 18 characters),
// and missing indexes are made. Only ever widens and adds; data is kept. Safe to run from several clients at once.
void upgradeSchema(Db& db);

}  // namespace arv
