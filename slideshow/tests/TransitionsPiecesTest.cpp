// Filled by the transition families.
