// A folder in no layer.  // refused
