#pragma once

namespace arv {

// The two database engines an account set can live on.
enum class Engine { Sqlite, Postgres };

}  // namespace arv
